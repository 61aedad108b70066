/*
 * Keeps the state of a simulated machine in file-level variables, with the service objects on one
 * side and the headless_ functions on the other. Tests or a replay store input, focus, mouse and
 * time there, and the game picks them up through its ordinary pump, poll and clock calls. In the
 * other direction the last frame and the number of message boxes are kept for reading back. Time
 * moves only when the game waits or sleeps, or when it is set directly.
 */
#include "platform/headless/headless.h"

#include "platform/input_queue.h"
#include "platform/instance_lock.h"

#include <cstdio>
#include <cstring>
#include <deque>

headless_hooks_t headless_hooks;

namespace {

input_queue pending_input;
bool pending_activation = false;
bool pending_active = true;
bool pending_mouse = false;
int pending_mx = 0, pending_my = 0;
headless_frame last_frame;
std::uint64_t virtual_now = 1000000; // start away from zero, as a real clock would
int boxes_shown = 0;
bool quit_posted = false;
int cursor_count = 0;

struct headless_video final : video_service {
    bool create_window(int, int, bool, const char*) override { return true; }
    // Delivers what was stored since the last pump. Quit comes first and stays: later pumps return
    // false too, and waiting focus or mouse changes are then not delivered.
    bool pump(window_state& ws) override {
        if (ws.quit) return false;
        if (quit_posted) {
            ws.quit = true;
            return false;
        }
        if (pending_activation) {
            pending_activation = false;
            // Only ever raised here; clearing it is left to the owner of ws.
            ws.activation_changed = true;
            ws.active = pending_active;
        }
        if (pending_mouse) {
            pending_mouse = false;
            ws.mouse_x = pending_mx;
            ws.mouse_y = pending_my;
        }
        return true;
    }
    void post_quit() override { quit_posted = true; }
    void present(const frame16& f) override {
        last_frame.width = f.width;
        last_frame.height = f.height;
        last_frame.layout = f.layout;
        last_frame.pixels.resize(static_cast<size_t>(f.width) * f.height);
        // Copies row by row to drop the padding: with width 640 and pitch 1024, row 2 is read from
        // pixel 2048 and stored at 1280.
        for (int y = 0; y < f.height; ++y)
            std::memcpy(&last_frame.pixels[static_cast<size_t>(y) * f.width],
                        f.pixels + static_cast<size_t>(y) * f.pitch,
                        sizeof(std::uint16_t) * f.width);
    }
    // Returns the new count, which starts at 0: a first hide gives -1 and the next show 0 again.
    int show_cursor(bool show) override { return cursor_count += show ? 1 : -1; }
    void set_idle_priority(bool) override {}
};

struct headless_messages final : message_service {
    int show(const char* caption, const char* text, box_kind) override {
        ++boxes_shown;
        // One line per box, so a test can match it.
        std::fprintf(stderr, "%s: ", caption);
        for (const char* p = text; *p; ++p) std::fputc(*p == '\n' ? ' ' : *p, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        return 1; // confirm boxes answer OK
    }
};

struct headless_clock final : clock_service {
    std::uint64_t micros() override { return virtual_now; }
    // Wraps to 0 after 2^32 milliseconds, about 49.7 days of virtual time.
    std::uint32_t ticks_ms() override { return static_cast<std::uint32_t>(virtual_now / 1000); }
    // Returns at once, with the clock jumped to the target. A target already reached changes
    // nothing and does not call the hook. The time is stored before the hook runs, so the hook
    // reads the same time it is given.
    void wait_until(std::uint64_t target) override {
        if (target > virtual_now) {
            virtual_now = target;
            if (headless_hooks.clock_advanced) headless_hooks.clock_advanced(virtual_now);
        }
    }
    void sleep_ms(int ms) override {
        if (ms > 0) {
            // Widened before the multiplication, so a large ms cannot overflow an int.
            virtual_now += static_cast<std::uint64_t>(ms) * 1000;
            if (headless_hooks.clock_advanced) headless_hooks.clock_advanced(virtual_now);
        }
    }
};

struct headless_input final : input_service {
    bool init() override { return true; }
    int poll(input_event* out, int max) override { return pending_input.drain(out, max); }
    bool reacquire() override { return true; }
    void set_relative_mouse(bool) override {}
};

headless_video video;
headless_messages messages;
headless_clock clock_;
headless_input input;

} // namespace

// The services are static objects, so the pointers stay valid for the whole run and all callers
// share one state.
platform_services headless_platform() {
    platform_services s;
    s.video = &video;
    s.messages = &messages;
    s.clock = &clock_;
    s.input = &input;
    // The same lock as the real game's: a headless run writes player files too. Tests run side
    // by side because each has a user folder of its own.
    s.instance = instance_lock();
    s.headless = true;
    return s;
}

void headless_push_input(const input_event& ev) {
    pending_input.push(ev);
}
// Only the latest state is kept: a loss and a gain between two pumps arrive as one change to
// active.
void headless_set_active(bool active) {
    pending_activation = true;
    pending_active = active;
}
void headless_set_mouse(int x, int y) {
    pending_mouse = true;
    pending_mx = x;
    pending_my = y;
}
// A reference to the live copy, which the next present overwrites; empty before the first.
const headless_frame& headless_last_frame() {
    return last_frame;
}
// Can move the clock backwards as well, and does not call clock_advanced; the hook learns the new
// time at the next wait or sleep that moves the clock.
void headless_clock_set(std::uint64_t micros) {
    virtual_now = micros;
}
std::uint64_t headless_clock_now() {
    return virtual_now;
}
int headless_box_count() {
    return boxes_shown;
}
