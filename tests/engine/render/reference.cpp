/*
 * Compares a 16-bit frame with a stored PNG of the same name or, when RENDER_WRITE_REF is exactly
 * "1", stores the frame as that PNG and passes without comparing. In compare mode the frame is
 * written to the temporary folder and both pictures are read back through png_read_rgb. The
 * verdict then rests on equal sizes first and equal bytes second.
 */
#include "app/png.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "raster_fixture.h"

::testing::AssertionResult matches_reference(const std::string& name, const std::uint16_t* pixels,
                                             int width, int height, int pitch, int layout) {
    const std::string ref = std::string(RENDER_REF_DIR) + "/" + name + ".png";
    const char* write = std::getenv("RENDER_WRITE_REF");
    if (write && std::strcmp(write, "1") == 0) {
        if (!png_write_frame16(ref.c_str(), pixels, width, height, pitch, layout))
            return ::testing::AssertionFailure() << "cannot write " << ref;
        return ::testing::AssertionSuccess();
    }
    // Our frame through the same PNG writer, so both sides are 8-bit RGB alike.
    const std::string mine = test_temp_dir() + "/" + name + ".png";
    if (!png_write_frame16(mine.c_str(), pixels, width, height, pitch, layout))
        return ::testing::AssertionFailure() << "cannot write " << mine;
    int w1, h1, w2, h2;
    std::uint8_t *a = nullptr, *b = nullptr;
    if (!png_read_rgb(ref.c_str(), &w1, &h1, &a))
        return ::testing::AssertionFailure() << "no reference picture " << ref;
    if (!png_read_rgb(mine.c_str(), &w2, &h2, &b)) {
        // The reference picture is already loaded at this point, so this early return has to free
        // it.
        std::free(a);
        return ::testing::AssertionFailure() << "cannot read " << mine;
    }
    ::testing::AssertionResult r = ::testing::AssertionSuccess();
    // Sizes come first because the byte loop indexes both buffers with the reference's size.
    if (w1 != w2 || h1 != h2) {
        r = ::testing::AssertionFailure()
            << "size " << w2 << "x" << h2 << " vs " << w1 << "x" << h1;
    } else {
        int diff = 0;
        // Counts bytes, not pixels: a pixel wrong in all three channels adds 3.
        for (int i = 0; i < w1 * h1 * 3; ++i) diff += a[i] != b[i];
        if (diff)
            r = ::testing::AssertionFailure()
                << diff << " bytes differ from " << ref << " (see " << mine << ")";
    }
    std::free(a);
    std::free(b);
    return r;
}
