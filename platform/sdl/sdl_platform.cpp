#include "platform/sdl/sdl_platform.h"

#include "platform/input_queue.h"
#include "platform/instance_lock.h"
#include "platform/monotonic_clock.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unistd.h>

namespace {

input_queue pending_input;
bool quit_posted = false;

struct sdl_video final : video_service {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int tex_w = 0, tex_h = 0, tex_layout = -1;
    int cursor_count = 0;

    bool create_window(int width, int height, bool fullscreen, const char* title) override {
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        int w = width, h = height;
        if (fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // The desktop's size from the start, also where no window manager resizes it.
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
                w = mode.w;
                h = mode.h;
            }
        }
        window = SDL_CreateWindow(title, fullscreen ? 0 : SDL_WINDOWPOS_UNDEFINED,
                                  fullscreen ? 0 : SDL_WINDOWPOS_UNDEFINED, w, h, flags);
        if (!window) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
            return false;
        }
        // The frame keeps its aspect, letterboxed in the window.
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_RaiseWindow(window);
        return true;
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
            case SDL_MOUSEMOTION: {
                ws.mouse_x = ev.motion.x;
                ws.mouse_y = ev.motion.y;
                input_event ie;
                ie.kind = input_event::mouse_motion;
                ie.dx = ev.motion.xrel;
                ie.dy = ev.motion.yrel;
                pending_input.push(ie);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                        : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                        : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
                if (b < 0) break;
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

    void present(const frame16& f) override {
        if (!renderer || !f.pixels) return;
        if (!texture || tex_w != f.width || tex_h != f.height || tex_layout != f.layout) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(
                renderer, f.layout == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
            tex_w = f.width;
            tex_h = f.height;
            tex_layout = f.layout;
            SDL_RenderSetLogicalSize(renderer, f.width, f.height);
        }
        if (!texture) return;
        SDL_UpdateTexture(texture, nullptr, f.pixels, f.pitch * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    int show_cursor(bool show) override {
        cursor_count += show ? 1 : -1;
        SDL_ShowCursor(cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return cursor_count;
    }

    void set_idle_priority(bool) override {
        // Lowering the priority could not be undone without privileges; the inactive loop
        // sleeps between pumps instead.
    }

    void stop() {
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
        // A full-screen window would cover the box.
        if (video && video->window) {
            SDL_SetWindowFullscreen(video->window, 0);
            SDL_SetRelativeMouseMode(SDL_FALSE);
            SDL_ShowCursor(SDL_ENABLE);
        }
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        };
        SDL_MessageBoxData data = {};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = video ? video->window : nullptr;
        data.title = caption;
        data.message = text;
        data.numbuttons = kind == box_okcancel ? 2 : 1;
        data.buttons = buttons;
        int answer = 1;
        if (SDL_ShowMessageBox(&data, &answer) < 0) return 1; // no display: the text is on stderr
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
    void set_relative_mouse(bool relative) override {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    }
};

sdl_video video;
sdl_messages messages;
sdl_input input;

} // namespace

bool sdl_platform_start() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    messages.video = &video;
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
