#include "platform/sdl/sdl_platform.h"

#include "platform/gl3d.h"
#include "platform/input_queue.h"
#include "platform/instance_lock.h"
#include "platform/monotonic_clock.h"
#include "platform/sdl/box_text.h"
#include "platform/sdl/frame_blit.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <unistd.h>

namespace {

input_queue pending_input;
bool quit_posted = false;

// How frames reach the window. The renderer way suits a graphics card: the frame becomes a
// texture that the card scales. Everywhere else (Mesa's llvmpipe, no GPU at all) a renderer
// would be a software OpenGL context that costs more than drawing the frame, so the frame is
// converted into the window's own pixels while it is scaled, and SDL hands them to the X
// server (through shared memory where the server has it).
enum class present_way { automatic, surface, renderer };

// RINK_PRESENT=surface or =renderer chooses the way; unset, the machine decides.
present_way present_setting() {
    const char* v = std::getenv("RINK_PRESENT");
    if (!v || !*v) return present_way::automatic;
    if (!std::strcmp(v, "surface")) return present_way::surface;
    if (!std::strcmp(v, "renderer")) return present_way::renderer;
    std::fprintf(stderr, "rinkside: RINK_PRESENT=%s is neither surface nor renderer; ignored\n", v);
    return present_way::automatic;
}

int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// True when an X window manager runs (one answers for full-screen requests). Without one,
// SDL would wait in vain for an answer to its full-screen request.
bool window_manager_running() {
    if (std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", "x11") != 0)
        return true; // not ours to find out: let SDL ask
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return true;
    bool running = false;
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    auto child_of = [&](Window w, Window* out) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool found = XGetWindowProperty(dpy, w, check, 0, 1, False, XA_WINDOW, &type, &format,
                                        &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1 && data;
        if (found) *out = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return found;
    };
    Window wm = 0, self = 0;
    // The manager's window names itself too; a property left by one that has gone names a
    // window that no longer exists, which is an X error to ignore rather than the end.
    const auto previous = XSetErrorHandler(ignore_x_error);
    if (check != None && child_of(DefaultRootWindow(dpy), &wm) && child_of(wm, &self))
        running = self == wm;
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return running;
}

struct present_stats {
    bool on = std::getenv("RINK_PRESENT_STATS") != nullptr;
    long frames = 0;
    std::uint64_t total_ns = 0;
    std::uint64_t first_realtime_us = 0; // when the first frame was handed over
};

std::uint64_t now_ns(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

struct sdl_video final : video_service {
    SDL_Window* window = nullptr;
    bool use_renderer = false;
    int cursor_count = 0;

    // The renderer way: a streaming texture, scaled by the renderer with its aspect kept.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int tex_w = 0, tex_h = 0, tex_layout = -1;

    // The surface way.
    frame_blitter blitter;
    bool repaint_all = true; // the window's pixels were lost or remade: borders too
    SDL_Surface* last_surface = nullptr;
    static bool drawable(const SDL_PixelFormat* pf) {
        return pf->BytesPerPixel == 2 || pf->BytesPerPixel == 4;
    }

    // The pointer, in frame pixels: the frame's size and the last position reported.
    int frame_w = 0, frame_h = 0;
    int pointer_x = 0, pointer_y = 0;

    present_stats stats;

    bool create_window(int width, int height, bool fullscreen, const char* title) override {
        frame_w = width;
        frame_h = height;
        pointer_x = width / 2; // where the game's cursor starts
        pointer_y = height / 2;
        const present_way way = present_setting();
        if (way == present_way::automatic) {
            // Without a graphics device there is nothing to wait for.
            gl3d_renderer found[1];
            use_renderer = gl3d_graphics_device_present() &&
                           gl3d_probe_renderers(false, found, 1) > 0 && !found[0].software;
        } else {
            use_renderer = way == present_way::renderer;
        }

        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (use_renderer) flags |= SDL_WINDOW_OPENGL; // else SDL would make the window again
        int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED, w = width, h = height;
        if (fullscreen) {
            // The desktop's size from the start, also where no window manager resizes it;
            // with no manager at all, a borderless window of that size is the full screen.
            x = y = 0;
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
                w = mode.w;
                h = mode.h;
            }
            flags |=
                window_manager_running() ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_BORDERLESS;
        }
        window = SDL_CreateWindow(title, x, y, w, h, flags);
        if (!window) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return false;
        }
        if (use_renderer) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (!renderer) {
                std::fprintf(stderr, "SDL_CreateRenderer: %s; drawing into the window instead\n",
                             SDL_GetError());
                use_renderer = false;
            }
        }
        if (!use_renderer) {
            // SDL's own fallback for the window's pixels would be a renderer again.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            const SDL_Surface* surface = SDL_GetWindowSurface(window);
            if (!surface) {
                std::fprintf(stderr, "SDL_GetWindowSurface: %s\n", SDL_GetError());
                return false;
            }
            if (!drawable(surface->format)) {
                // A rare window format (3 bytes a pixel): SDL's software renderer draws it.
                renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
                if (!renderer) {
                    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
                    return false;
                }
                use_renderer = true;
            }
        }
        SDL_RaiseWindow(window);
        return true;
    }

    // Where the picture lies in the window, in the window's coordinates (those of the
    // mouse events).
    blit_rect picture_in_window() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return blit_fit(frame_w, frame_h, w, h, !use_renderer);
    }

    // The pointer at window position (x, y). The game keeps its cursor by adding up motion,
    // so the motion reported is the step from the last reported frame pixel to this one:
    // the cursor follows the absolute position, a tablet's or a remote desktop's included.
    void pointer_at(int x, int y, window_state& ws) {
        int fx, fy;
        blit_to_frame(picture_in_window(), frame_w, frame_h, x, y, &fx, &fy);
        ws.mouse_x = fx;
        ws.mouse_y = fy;
        if (fx == pointer_x && fy == pointer_y) return;
        input_event ie;
        ie.kind = input_event::mouse_motion;
        ie.dx = fx - pointer_x;
        ie.dy = fy - pointer_y;
        pointer_x = fx;
        pointer_y = fy;
        pending_input.push(ie);
    }

    bool pump(window_state& ws) override {
        if (ws.quit) return false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                // Only a signal or a session end brings this: the close box and Alt+F4 arrive
                // as window close events, which do nothing.
                ws.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ws.activation_changed = true;
                    ws.active = false;
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ws.activation_changed = true;
                    ws.active = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    repaint_all = true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break; // the game makes its own repeats
                int code = sdl_scancode_to_set1(ev.key.keysym.scancode);
                if (code) {
                    input_event ie;
                    ie.kind = input_event::key;
                    ie.code = code;
                    ie.down = ev.type == SDL_KEYDOWN;
                    pending_input.push(ie);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                pointer_at(ev.motion.x, ev.motion.y, ws);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                        : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                        : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
                if (b < 0) break;
                // A click lands where the pointer is, even if no motion came before it.
                pointer_at(ev.button.x, ev.button.y, ws);
                input_event ie;
                ie.kind = input_event::mouse_button;
                ie.code = b;
                ie.down = ev.type == SDL_MOUSEBUTTONDOWN;
                pending_input.push(ie);
                break;
            }
            default:
                break;
            }
            if (ws.quit) return false;
        }
        if (quit_posted) ws.quit = true;
        return !ws.quit;
    }

    void post_quit() override { quit_posted = true; }

    void present_renderer(const frame16& f) {
        if (!texture || tex_w != f.width || tex_h != f.height || tex_layout != f.layout) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(
                renderer, f.layout == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
            tex_w = f.width;
            tex_h = f.height;
            tex_layout = f.layout;
        }
        if (!texture) return;
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        const blit_rect r = blit_fit(f.width, f.height, ow, oh, false);
        const SDL_Rect dst = {r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture, nullptr, f.pixels, f.pitch * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }

    void present_surface(const frame16& f) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return;
        const SDL_PixelFormat* pf = s->format;
        if (!drawable(pf)) return;
        blit_format fmt;
        fmt.bytes = pf->BytesPerPixel;
        fmt.rshift = pf->Rshift, fmt.gshift = pf->Gshift, fmt.bshift = pf->Bshift;
        fmt.rloss = pf->Rloss, fmt.gloss = pf->Gloss, fmt.bloss = pf->Bloss;
        fmt.opaque = pf->Amask;
        bool all = blitter.setup(f.width, f.height, s->w, s->h, fmt, true);
        all = all || repaint_all || s != last_surface;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        auto* pixels = static_cast<std::uint8_t*>(s->pixels);
        if (all) blitter.clear_borders(pixels, s->pitch);
        blitter.draw(f, pixels, s->pitch);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        const blit_rect& r = blitter.rect();
        const SDL_Rect picture = {r.x, r.y, r.w, r.h};
        if (all)
            SDL_UpdateWindowSurface(window);
        else
            SDL_UpdateWindowSurfaceRects(window, &picture, 1);
        repaint_all = false;
        last_surface = s;
    }

    void present(const frame16& f) override {
        if (!window || !f.pixels || f.width <= 0 || f.height <= 0) return;
        const std::uint64_t start = stats.on ? now_ns(CLOCK_MONOTONIC) : 0;
        frame_w = f.width;
        frame_h = f.height;
        if (use_renderer)
            present_renderer(f);
        else
            present_surface(f);
        if (!stats.on) return;
        if (stats.frames == 0) stats.first_realtime_us = now_ns(CLOCK_REALTIME) / 1000;
        ++stats.frames;
        stats.total_ns += now_ns(CLOCK_MONOTONIC) - start;
    }

    int show_cursor(bool show) override {
        cursor_count += show ? 1 : -1;
        SDL_ShowCursor(cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return cursor_count;
    }

    void show_window(bool shown, bool maximised) override {
        if (!window) return;
        if (!shown) {
            SDL_HideWindow(window);
            return;
        }
        SDL_ShowWindow(window);
        if (maximised) SDL_MaximizeWindow(window);
        take_focus();
    }
    // In front again with the keyboard after another window (a dialog, a scanner's) had it:
    // with no window manager nobody else hands the focus back, and the game idles without it.
    void take_focus() {
        if (!window) return;
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    void set_idle_priority(bool) override {
        // Lowering the priority could not be undone without privileges; the inactive loop
        // sleeps between pumps instead.
    }

    // Full screen: the pointer stays inside the window and starts under the game's cursor.
    void keep_pointer(bool inside) {
        if (!window) return;
        SDL_SetWindowGrab(window, inside ? SDL_TRUE : SDL_FALSE);
        if (!inside) return;
        int x, y;
        blit_from_frame(picture_in_window(), frame_w, frame_h, pointer_x, pointer_y, &x, &y);
        SDL_WarpMouseInWindow(window, x, y);
    }

    void stop() {
        if (stats.on && stats.frames > 0) {
            int w = 0, h = 0;
            if (window) SDL_GetWindowSize(window, &w, &h);
            std::fprintf(
                stderr,
                "present: way=%s frames=%ld mean_us=%.1f frame=%dx%d window=%dx%d "
                "first_realtime_us=%llu\n",
                use_renderer ? "renderer" : "surface", stats.frames,
                static_cast<double>(stats.total_ns) / 1000.0 / static_cast<double>(stats.frames),
                frame_w, frame_h, w, h, static_cast<unsigned long long>(stats.first_realtime_us));
        }
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
    }
};

struct sdl_messages final : message_service {
    sdl_video* video = nullptr;
    int show(const char* caption, const char* text, box_kind kind) override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        // A full-screen window would cover the box: it gives way while the box is up and
        // comes back as it was once the box is answered.
        SDL_Window* const window = video ? video->window : nullptr;
        const Uint32 screen_mode =
            window ? SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        const SDL_bool grabbed = window ? SDL_GetWindowGrab(window) : SDL_FALSE;
        const int cursor = SDL_ShowCursor(SDL_QUERY);
        if (window) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowGrab(window, SDL_FALSE);
            SDL_ShowCursor(SDL_ENABLE);
        }
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        };
        SDL_MessageBoxData data = {};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = window;
        data.title = caption;
        const std::string lines = box_text(text, 72);
        data.message = lines.c_str();
        data.numbuttons = kind == box_okcancel ? 2 : 1;
        data.buttons = buttons;
        int answer = 1;
        // No display: the text is on stderr.
        if (SDL_ShowMessageBox(&data, &answer) < 0) answer = 1;
        if (window) {
            if (screen_mode) SDL_SetWindowFullscreen(window, screen_mode);
            SDL_SetWindowGrab(window, grabbed);
            SDL_ShowCursor(cursor);
            video->take_focus();
        }
        return answer;
    }
};

struct sdl_input final : input_service {
    bool init() override { return true; }
    int poll(input_event* out, int max) override { return pending_input.drain(out, max); }
    bool reacquire() override {
        pending_input.clear();
        return true;
    }
    sdl_video* video = nullptr;
    // "Relative" is the full-screen mouse: the pointer is kept inside the window, and motion
    // is still measured from its absolute position (see pointer_at).
    void set_relative_mouse(bool relative) override {
        if (video) video->keep_pointer(relative);
    }
};

sdl_video video;
sdl_messages messages;
sdl_input input;

} // namespace

bool sdl_platform_start() {
    // The OpenGL renderers are looked for in a helper process while SDL starts: the window's
    // way of presenting and the device list both want the answer soon.
    gl3d_probe_start(false);
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The game reads keys by scan code and never SDL's text input, so the X input method
    // that SDL opens needs no compose table; reading and parsing the locale's is most of
    // SDL's start on X11. An empty one while SDL starts, then the user's setting again
    // (GTK's dialogs read it for typing).
    const char* compose = std::getenv("XCOMPOSEFILE");
    const std::string kept = compose ? compose : "";
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (compose)
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    if (!started) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    messages.video = &video;
    input.video = &video;
    return true;
}

platform_services sdl_platform() {
    platform_services s;
    s.video = &video;
    s.messages = &messages;
    s.clock = &monotonic_clock();
    s.input = &input;
    s.instance = instance_lock();
    s.headless = false;
    return s;
}

void sdl_platform_stop() {
    video.stop();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}
