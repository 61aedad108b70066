#pragma once
// The software display at a small size, opened as the game opens it, for tests that look at
// whole frames.
#include "app/tunables/display.h"
#include "engine/render/display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Opens device 0 (software only) in its w x h mode with the work buffers; usegdi, xres and
// yres are set to match.
inline ::testing::AssertionResult software_display_open(int w, int h) {
    usegdi = 0;
    xres = w;
    yres = h;
    display_enumerate(1);
    if (!display_open(0, 1)) return ::testing::AssertionFailure() << "display_open failed";
    if (!display_setmode(display_findmode(w, h)))
        return ::testing::AssertionFailure() << "no " << w << " x " << h << " mode";
    if (Init3d(w, h) != 1) return ::testing::AssertionFailure() << "Init3d failed";
    display_alloc_work(w, h);
    return ::testing::AssertionSuccess();
}

inline void software_display_close() {
    display_close();
    display_free_work();
}

// The w x h pixels of the frame being drawn, row by row.
inline std::vector<std::uint16_t> software_display_frame(int w, int h) {
    std::vector<std::uint16_t> out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) out.push_back(backbuf[r * src16pitch + c]);
    return out;
}
