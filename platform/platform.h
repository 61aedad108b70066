#pragma once
// The platform boundary. Everything above it talks to the operating system only through
// the services declared here; each service has a real implementation (SDL2 and friends,
// in platform/sdl ...) and a headless twin (platform/headless) that the replay tests and
// benchmarks run on. Plain structs cross the boundary; no platform type does.
//
// A backend supplies, per service, every pure virtual function below. The set of services
// in use is installed once at program entry (platform_install) and read with plat().
#include <cstdint>

// One 16-bit frame as the game draws it: layout 0 = 5-5-5, 1 = 5-6-5. Pitch in pixels.
struct frame16 {
    const std::uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int layout = 1;
};

// What the window procedure keeps between pumps (the app's window logic reads it).
struct window_state {
    bool quit = false;               // the window was destroyed or a quit message is pending
    bool activation_changed = false; // set on every focus change
    bool active = true;
    int mouse_x = 0; // last absolute mouse position in frame pixels (windowed mode)
    int mouse_y = 0;
};

// One buffered input event.
struct input_event {
    enum kind_t : int { key = 0, mouse_motion = 1, mouse_button = 2 };
    int kind = key;
    int code =
        0; // key: scan code (PC set 1, E0 keys + 128); mouse_button: 0 left, 1 right, 2 middle
    int down = 0; // key / mouse_button: 1 pressed, 0 released
    int dx = 0;   // mouse_motion: relative motion in pixels
    int dy = 0;
};

struct video_service {
    virtual ~video_service() = default;
    // Opens the one window: full-screen desktop or a framed window of width x height.
    // The frame is scaled to the window with its aspect kept.
    virtual bool create_window(int width, int height, bool fullscreen, const char* title) = 0;
    // Handles every pending event without waiting, updating ws. Returns false once the
    // program is to end (ws.quit).
    virtual bool pump(window_state& ws) = 0;
    // Posts the quit message: the next pump returns false.
    virtual void post_quit() = 0;
    // Shows the frame in the window (a no-op copy in headless runs).
    virtual void present(const frame16& frame) = 0;
    // The system cursor's display counter, as the Windows one works: show(+1) / hide(-1)
    // returns the new count; the cursor is visible while the count is 0 or more.
    virtual int show_cursor(bool show) = 0;
    // Idle priority while the game is inactive.
    virtual void set_idle_priority(bool idle) = 0;
    // Hides the window (while another program's window, a scanner's, has the screen) or
    // shows it again, maximised when asked. Without a window there is nothing to do.
    virtual void show_window(bool shown, bool maximised) {
        (void)shown;
        (void)maximised;
    }
};

// Message box kinds and answers.
enum box_kind : int { box_ok = 0, box_okcancel = 1 };
struct message_service {
    virtual ~message_service() = default;
    // Returns 1 for OK, 0 for Cancel.
    virtual int show(const char* caption, const char* text, box_kind kind) = 0;
};

struct clock_service {
    virtual ~clock_service() = default;
    // Microseconds on a monotonic clock, in 64 bits: it does not wrap, so callers may keep
    // times and subtract them without care.
    virtual std::uint64_t micros() = 0;
    // Milliseconds on the same clock.
    virtual std::uint32_t ticks_ms() = 0;
    // Returns once micros() has reached target, and not before. The real clock sleeps to
    // an absolute deadline and spins at most the last 0.2 ms; the virtual clock jumps there.
    virtual void wait_until(std::uint64_t target) = 0;
    // Gives the processor away for about ms milliseconds (virtual clock: advances it).
    virtual void sleep_ms(int ms) = 0;
};

struct input_service {
    virtual ~input_service() = default;
    virtual bool init() = 0;
    // Moves up to max buffered events into out; returns the count. Keyboard events and
    // mouse events come as the platform delivered them, in order.
    virtual int poll(input_event* out, int max) = 0;
    // After reactivation: true when the devices are usable again.
    virtual bool reacquire() = 0;
    // Full screen (relative) or windowed. Either way motion events are the steps between
    // the pointer's absolute positions in frame pixels, so the game's cursor follows a
    // tablet or a remote desktop too; relative also keeps the pointer inside the window.
    virtual void set_relative_mouse(bool relative) = 0;
};

// Single-instance lock on a name. Returns true when another process holds it.
struct instance_service {
    virtual ~instance_service() = default;
    virtual bool another_instance(const char* name) = 0;
};

struct audio_service;
struct midi_service;
struct gl3d_service;
struct dialog_service;
struct mpeg_service;
struct scanner_service;
struct printer_service;

struct platform_services {
    video_service* video = nullptr;
    message_service* messages = nullptr;
    clock_service* clock = nullptr;
    input_service* input = nullptr;
    instance_service* instance = nullptr;
    audio_service* audio = nullptr;     // platform/audio.h
    midi_service* midi = nullptr;       // platform/midi.h
    gl3d_service* gl3d = nullptr;       // platform/gl3d.h (null: no 3D device)
    dialog_service* dialogs = nullptr;  // platform/dialogs.h
    mpeg_service* mpeg = nullptr;       // platform/mpeg.h (null: no video decoder)
    scanner_service* scanner = nullptr; // platform/scanner.h
    printer_service* printer = nullptr; // platform/printer.h (null: no printer)
    bool headless = false;
};

void platform_install(const platform_services& services);
platform_services& plat();
