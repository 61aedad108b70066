// The ripple test screen drawn on the software path and on the OpenGL path.
#include "flow/ripple.h"

#include "app/paths.h"
#include "app/png.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "content/writers/image_writers.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "platform/gl3d.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/render/raster_fixture.h"

namespace {

constexpr int W = 320, H = 200;

class Ripple : public ::testing::Test {
protected:
    int x = xres, y = yres, b = bitmode, g = usegdi, s = selected, h = hw3d, l = uselighting,
        mx = globalmx, my = globalmy, key = globalkey;
    float zb[21], zoom = camzoom, aspect = camaspect;
    Ripple() { std::copy(std::begin(zbscale), std::end(zbscale), zb); }

    void SetUp() override { write_map(false); }
    // The map: colour ramps with a dark grid every 8 texels, or (plain) two flat halves,
    // which sample alike on both paths away from the edges.
    void write_map(bool plain) {
        const std::string root = test_temp_dir() + "/data";
        std::filesystem::create_directories(root + "/helperobj");
        // A 64 x 64 map: colour ramps with a dark grid every 8 texels.
        std::vector<std::uint8_t> bgr(64 * 64 * 3);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) {
                std::uint8_t* p = &bgr[(r * 64 + c) * 3];
                const bool line = r % 8 == 0 || c % 8 == 0;
                p[0] = static_cast<std::uint8_t>(plain  ? (r < 32 ? 200 : 40)
                                                 : line ? 40
                                                        : 255 - c * 3);
                p[1] = static_cast<std::uint8_t>(plain ? 120 : line ? 40 : 120 + r * 2);
                p[2] = static_cast<std::uint8_t>(plain ? (r < 32 ? 40 : 220) : line ? 40 : c * 4);
            }
        ASSERT_TRUE(tga_write_file(root + "/helperobj/maptest.tga", bgr.data(), 64, 64));
        data_root_set(root.c_str());
        usegdi = 0;
        xres = W;
        yres = H;
        globalmx = W / 2;
        // The lookat camera takes its pitch from the mouse: 7 rows above the centre give
        // about the 25 degrees of the screen's start.
        globalmy = H / 2 - 7;
        globalkey = 0;
        // What the data set's config.txt gives every screen.
        for (float& z : zbscale) z = 0.05f;
        camzoom = 3.2f;
        camaspect = 1.0f;
    }
    void TearDown() override {
        display_close();
        display_free_work();
        plat().gl3d = nullptr;
        xres = x, yres = y, bitmode = b, usegdi = g, selected = s, hw3d = h, uselighting = l;
        globalmx = mx, globalmy = my, globalkey = key;
        std::copy(std::begin(zb), std::end(zb), zbscale);
        camzoom = zoom, camaspect = aspect;
    }
    bool open(int device) {
        display_enumerate(1);
        if (device >= devcount) return false;
        EXPECT_TRUE(display_open(device, 1));
        EXPECT_TRUE(display_setmode(display_findmode(W, H)));
        EXPECT_EQ(Init3d(W, H), 1);
        display_alloc_work(W, H);
        return true;
    }
    // A few frames of the screen with one splash in the middle.
    std::vector<std::uint16_t> run(int frames) {
        ripple_init();
        ripple_splash(38, 38);
        for (int i = 0; i < frames; ++i) {
            ripple_update();
            display_lock2d();
        }
        std::vector<std::uint16_t> out(static_cast<std::size_t>(W) * H);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) out[r * W + c] = backbuf[r * src16pitch + c];
        ripple_exit();
        return out;
    }
};

TEST_F(Ripple, SplashSpreadsAndTheBorderStaysFlat) {
    ASSERT_TRUE(open(0));
    ripple_init();
    ASSERT_GE(ripple_body(), 0);
    EXPECT_EQ(bodies[ripple_body()].nvert, ripple_cells * ripple_cells);
    ripple_splash(38, 38);
    EXPECT_FLOAT_EQ(ripple_height(38, 38), 25.0f);
    EXPECT_FLOAT_EQ(ripple_height(41, 38), 10.0f);
    EXPECT_FLOAT_EQ(ripple_height(43, 38), 0.0f);
    ripple_splash(2, 2); // cut off at the border
    EXPECT_FLOAT_EQ(ripple_height(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(ripple_height(2, 2), 25.0f);
    const float before = ripple_height(44, 38);
    for (int i = 0; i < 20; ++i) ripple_step();
    EXPECT_NE(ripple_height(44, 38), before); // the wave travelled outwards
    EXPECT_FLOAT_EQ(ripple_height(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(ripple_height(ripple_side - 1, 5), 0.0f);
    // The vertices follow the heights.
    EXPECT_FLOAT_EQ(bodies[ripple_body()].verts[0][37 * ripple_cells + 37].y,
                    ripple_height(38, 38));
    // E toggles the reflection map and clearing it resets the texels.
    globalkey = key_e;
    ripple_update();
    EXPECT_TRUE(bodies[ripple_body()].mats[0].mhflags & HASENVMAP);
    ripple_update();
    EXPECT_FALSE(bodies[ripple_body()].mats[0].mhflags & HASENVMAP);
    const texel t = bodies[ripple_body()].texels[2 * ripple_cells + 5];
    EXPECT_FLOAT_EQ(t.u, 5.0f);
    EXPECT_FLOAT_EQ(t.v, 2.0f);
    globalkey = 0;
    ripple_exit();
    EXPECT_EQ(ripple_body(), -1);
}

TEST_F(Ripple, SoftwareFrameMatchesItsReference) {
    ASSERT_TRUE(open(0));
    const auto frame = run(3);
    // Most of the screen shows the grid.
    int bg = 0;
    for (auto p : frame) bg += p == pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]);
    EXPECT_LT(bg, W * H / 2);
    EXPECT_TRUE(matches_reference("ripple_sw", frame.data(), W, H, W, 1));
}

TEST_F(Ripple, OpenGlFrameAgreesWithTheSoftwareFrame) {
    uselighting = 0; // the software path draws textures unlit
    write_map(true);
    const render_options opts = renderopts;
    renderopts = {0, 0, 1}; // nearest and affine, like the rasteriser
    ASSERT_TRUE(open(0));
    const auto sw = run(3);
    display_close();
    display_free_work();
    plat().gl3d = gl3d_create(gl_headless());
    selected = 1;
    if (!open(1)) GTEST_SKIP() << "no OpenGL context can be made here";
    ASSERT_TRUE(display_3d_ready());
    const auto gl = run(3);
    int bad = 0;
    for (int i = 0; i < W * H; ++i) {
        const int dr = std::abs((gl[i] >> 11) - (sw[i] >> 11));
        const int dg = std::abs(((gl[i] >> 5) & 63) - ((sw[i] >> 5) & 63));
        const int db = std::abs((gl[i] & 31) - (sw[i] & 31));
        bad += dr > 2 || dg > 4 || db > 2;
    }
    EXPECT_LT(bad, W * H / 50) << bad << " pixels differ";
    std::printf("ripple gl vs software: %d of %d pixels differ\n", bad, W * H);
    int grid = 0;
    for (auto p : sw) grid += p != pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]);
    EXPECT_GT(grid, W * H / 2); // the comparison is about a picture, not an empty frame
    renderopts = opts;
}

TEST_F(Ripple, OpenGlFrameIsLit) {
    plat().gl3d = gl3d_create(gl_headless());
    selected = 1;
    if (!open(1)) GTEST_SKIP() << "no OpenGL context can be made here";
    uselighting = 0;
    const auto unlit = run(3);
    uselighting = 1;
    const auto lit = run(3);
    // The three coloured lights and the ambient tint nearly every pixel of the grid.
    const std::uint16_t bg = pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]);
    int grid = 0, changed = 0;
    for (int i = 0; i < W * H; ++i) {
        if (unlit[i] == bg) continue;
        ++grid;
        changed += lit[i] != unlit[i];
    }
    EXPECT_GT(grid, W * H / 2);
    EXPECT_GT(changed, grid * 9 / 10);
    if (const char* w = std::getenv("RENDER_WRITE_SHOTS"); w && w[0] == '1')
        png_write_frame16("ripple_gl_lit.png", lit.data(), W, H, W, 1);
}

} // namespace
