/*
 * Exercises colour packing, mode lookup and the life of a frame on the software and windowed
 * paths. A frame needs its steps in order: enumerate, open a device, set a mode or create the
 * windowed frame, allocate the work buffers, then begin the frame. The tests share global
 * tunables, the mode list and the hooks, so those that change tunables hold a saved_tunables, and
 * those that open a device enumerate again first.
 */
#include "engine/render/display.h"

#include "platform/platform.h"

#include "app/tunables/display.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Saves the display tunables on construction and puts them back in the destructor, which also runs
// when a failed ASSERT leaves the test early.
struct saved_tunables {
    int x = xres, y = yres, b = bitmode, g = usegdi, s = selected, h = hw3d;
    ~saved_tunables() { xres = x, yres = y, bitmode = b, usegdi = g, selected = s, hw3d = h; }
};

TEST(Display, PackRgbOfWhiteAndTheDefaultBackground) {
    saved_tunables keep;
    struct pack_case {
        int layout, r, g, b;
        std::uint16_t want;
    };
    // clang-format off
    const pack_case cases[] = {
        {1, 255, 255, 255, 0xFFFF}, {0, 255, 255, 255, 0x7FFF},
        {1, 17, 17, 62, 0x1087},    {0, 17, 17, 62, 0x0847},
        {-1, 255, 255, 255, 0x7FFF},  // unrecognised layouts pack as 5-5-5
    };
    // clang-format on
    for (const pack_case& c : cases) {
        bitmode = c.layout;
        // For 17, 17, 62 the 5-6-5 fields are 2, 4 and 7, giving 0x1000 + 0x80 + 7 = 0x1087. In
        // 5-5-5 they are 2, 2 and 7, giving 0x800 + 0x40 + 7 = 0x0847.
        EXPECT_EQ(pack_rgb(c.r, c.g, c.b), c.want) << c.layout << " " << c.r;
    }
}

TEST(Display, FindModeTakesTheSmallestFittingAndTheFirstOfEqualAreas) {
    // Entry 0 is no mode: its width holds the number of modes, which start at index 1.
    modelist[0].width = 4;
    modelist[1] = {800, 600, 16, -1};
    modelist[2] = {640, 480, 16, -1};
    modelist[3] = {480, 640, 16, -1};
    modelist[4] = {1024, 768, 16, -1};
    // 480 x 640 is too narrow for 600, and 640 x 480 has the smallest area of the three that fit.
    EXPECT_EQ(display_findmode(600, 400), 2);
    EXPECT_EQ(display_findmode(480, 480), 2); // 640 x 480 and 480 x 640: the first listed
    EXPECT_EQ(display_findmode(700, 500), 1);
    EXPECT_EQ(display_findmode(2000, 100), -1);
    int w = 0, h = 0, l = 0;
    // A valid index returns the mode count, here 4; 0 and 5 lie outside 1 to 4 and return 0.
    EXPECT_EQ(display_modeinfo(3, &w, &h, &l), 4);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(display_modeinfo(5, &w, &h, &l), 0);
    EXPECT_EQ(display_modeinfo(0, &w, &h, &l), 0);
}

TEST(Display, SoftwarePathFrameCycle) {
    saved_tunables keep;
    usegdi = 0;
    xres = 320;
    yres = 200;
    display_enumerate(1);
    ASSERT_GE(devcount, 1);
    EXPECT_STREQ(devlist[0].description, "Software Only");
    EXPECT_FALSE(devlist[0].hardware3d);
    ASSERT_TRUE(display_open(0, 1));
    EXPECT_EQ(hw3d, 0);
    const int mode = display_findmode(xres, yres);
    ASSERT_EQ(mode, 1);
    ASSERT_TRUE(display_setmode(mode));
    EXPECT_EQ(bitmode, 1);
    // Init3d reports success without a 3D device, so display_3d_ready is the call that tells the
    // paths apart.
    EXPECT_EQ(Init3d(320, 200), 1);
    EXPECT_FALSE(display_3d_ready());
    display_alloc_work(320, 200);
    // A leftover depth value, which display_beginframe has to clear to 0.
    zbuf16[5] = 77;
    display_beginframe();
    EXPECT_EQ(backbuf[0], 0x1087);
    // The last pixel of the last row, reached through the pitch, shows that the clear covers the
    // whole frame.
    EXPECT_EQ(backbuf[319 + 199 * src16pitch], 0x1087);
    EXPECT_EQ(zbuf16[5], 0);
    // A queued background replaces the colour clear.
    static int hook_calls;
    hook_calls = 0;
    display_hooks.background = [] { ++hook_calls; };
    // The hook draws nothing, so this mark survives just when the colour clear is skipped. The
    // request is used up by one frame: bgimage is back at 0.
    backbuf[0] = 0x4321;
    bgimage = 1;
    display_beginframe();
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(bgimage, 0);
    EXPECT_EQ(backbuf[0], 0x4321);
    display_hooks.background = nullptr;
    display_present();
    display_close();
    EXPECT_EQ(sysbuf, nullptr);
    display_close(); // the second call releases nothing
    display_free_work();
}

TEST(Display, WindowedPathNeverUsesTheHardware) {
    saved_tunables keep;
    usegdi = 1;
    bitmode = 0;
    xres = 64;
    yres = 32;
    display_enumerate(1);
    ASSERT_TRUE(display_open(devcount - 1, 1));
    display_create_gdi_frame(64, 32);
    display_alloc_work(64, 32);
    // Raised on purpose: with usegdi set, display_beginframe has to drop it again, whichever
    // device was opened.
    hw3d = 1;
    display_beginframe();
    EXPECT_EQ(hw3d, 0);
    EXPECT_EQ(bitmode, 0); // the configured layout stays
    EXPECT_EQ(backbuf[0], 0x0847);
    EXPECT_EQ(src16pitch, 64);
    display_free_gdi_frame();
    display_free_work();
    display_close();
}

TEST(Display, MissingFrameIsFatal) {
    saved_tunables keep;
    usegdi = 0;
    display_enumerate(1);
    ASSERT_TRUE(display_open(0, 1));
    // Leaves no work buffers, and none are allocated before display_beginframe, which must then
    // stop with a fatal error.
    display_free_work();
    ASSERT_TRUE(display_setmode(1));
    const fatal_error e = expect_fatal([] { display_beginframe(); });
    EXPECT_EQ(e.caption, "where's");
    EXPECT_EQ(e.text, "the screen?");
    display_close();
}

} // namespace
