#pragma once
// The headless platform: no window, no devices. The clock is virtual (it moves only when
// the game waits), input comes from the replay script, message boxes print one line on
// stderr, and the last presented frame is kept for screenshots.
#include "platform/platform.h"

#include <cstdint>
#include <vector>

platform_services headless_platform();

// Input the replay feeds in; delivered at the next poll.
void headless_push_input(const input_event& ev);
// Simulated focus loss or gain, seen at the next pump.
void headless_set_active(bool active);
// Simulated absolute mouse position (windowed mode), seen at the next pump.
void headless_set_mouse(int x, int y);
// The last frame presented, copied (pixels with pitch = width).
struct headless_frame {
    std::vector<std::uint16_t> pixels;
    int width = 0;
    int height = 0;
    int layout = 1;
};
const headless_frame& headless_last_frame();
// The virtual clock, for tests.
void headless_clock_set(std::uint64_t micros);
std::uint64_t headless_clock_now();
// What the headless services call out to. Each is installed by its owner; a null one is
// skipped.
struct headless_hooks_t {
    // Called with the new time whenever the virtual clock moves (the headless audio mixer
    // renders up to it, so sound advances with game time).
    void (*clock_advanced)(std::uint64_t now_micros) = nullptr;
};
extern headless_hooks_t headless_hooks;
// Number of message boxes shown (tests).
int headless_box_count();
