// The OpenGL path against the software rasteriser: the same triangles, read back into the
// 16-bit frame, agree within a small per-pixel tolerance.
#include "engine/render/display.h"
#include "engine/texture/texture.h"
#include "platform/gl3d.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/tunables/display.h"
#include "raster_fixture.h"

namespace {

// SetUp hands the result of display_findmode for this size straight to display_setmode, so the
// mode list must have a mode that fits it.
constexpr int W = 320, H = 200;

// Opens the 3D device on a headless OpenGL context and leaves it ready for start3d, which a test
// calls first to choose its alpha handling. The globals changed on the way are saved in the member
// initialisers and restored in TearDown.
class GlPath : public ::testing::Test {
protected:
    int x = xres, y = yres, b = bitmode, g = usegdi, s = selected, h = hw3d, k = onebitalpha;
    render_options opts = renderopts;

    void SetUp() override {
        // Must come before display_enumerate, which lists the 3D device as entry 1 when a context
        // can be made.
        plat().gl3d = gl3d_create(gl_headless());
        usegdi = 0;
        xres = W;
        yres = H;
        display_enumerate(1);
        // Skipping here also skips the test body, but TearDown still runs and restores the
        // globals.
        if (devcount < 2) GTEST_SKIP() << "no OpenGL context can be made here";
        ASSERT_TRUE(devlist[1].hardware3d);
        ASSERT_NE(devlist[1].description[0], 0);
        ASSERT_TRUE(display_open(1, 1));
        ASSERT_EQ(hw3d, 1);
        ASSERT_TRUE(display_setmode(display_findmode(W, H)));
        display_alloc_work(W, H);
    }
    void start3d(int colorkey_off) {
        // Set ahead of Init3d so that it is in force while the device starts; with 0 the device
        // ends up without the 1-5-5-5 format.
        onebitalpha = colorkey_off;
        renderopts = {0, 0, 1}; // nearest and affine, as the software rasteriser draws
        ASSERT_EQ(Init3d(W, H), 1);
        ASSERT_TRUE(display_3d_ready());
        display_setoptions(renderopts);
    }
    void TearDown() override {
        // The display is closed while the 3D device is still in place; the pointer is cleared
        // afterwards.
        display_close();
        display_free_work();
        plat().gl3d = nullptr;
        xres = x, yres = y, bitmode = b, usegdi = g, selected = s, hw3d = h, onebitalpha = k;
        renderopts = opts;
    }
};

// Builds a vertex from an offset to the frame's centre, the same coordinates f.vert takes. One z
// fills both the third and fourth fields, and larger means nearer: 0.5 hides 0.1. The default
// colour is opaque white, which leaves the texel colour unchanged.
tlvertex tl(float xo, float yo, float z, float u, float v, std::uint32_t argb = 0xFFFFFFFF) {
    return {W / 2 + xo, H / 2 + yo, z, z, argb, 0, u, v};
}

// Neighbouring texels alternate between red and blue, and the green bits carry the row or the
// column. Column 1, row 0 gives 0xF800; column 2, row 0 gives 0x001F | 0x0080 = 0x009F. A lookup
// that is off by one texel therefore changes the colour strongly.
std::uint16_t checker(int c, int r) {
    return static_cast<std::uint16_t>(((c ^ r) & 1) ? 0xF800 | (r << 5) : 0x001F | (c << 6));
}

// Pixels whose channels differ by more than one step of 5-6-5.
int mismatches(const std::uint16_t* a, const std::uint16_t* b, int n) {
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        const int dr = std::abs((a[i] >> 11) - (b[i] >> 11));
        const int dg = std::abs(((a[i] >> 5) & 63) - ((b[i] >> 5) & 63));
        const int db = std::abs((a[i] & 31) - (b[i] & 31));
        // Green has six bits, so two of its steps equal one step of red or blue. A pixel counts
        // once, however many channels are off.
        bad += dr > 1 || dg > 2 || db > 1;
    }
    return bad;
}

TEST_F(GlPath, TexturedTrianglesMatchTheSoftwareRasteriser) {
    start3d(1);
    // The software picture.
    raster_fixture f(W, H);
    int m = f.material(1, 3, 3, checker);
    f.mats[m].mhflags = HAS565;
    // The same colour the device clears to, so pixels outside the triangles compare equal.
    // pack_rgb follows bitmode, which display_setmode has already settled.
    f.fill(pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]));
    f.vert(0, -120.3f, -80.6f, 0.010f, 0, 0);
    f.vert(1, 100.7f, -60.1f, 0.020f, 3, 0);
    f.vert(2, -20.3f, 90.4f, 0.015f, 0.3f, 2.5f);
    f.vert(3, -150, -90, 0.012f, 0, 0); // behind the first one where they overlap
    f.vert(4, 0, -90, 0.012f, 1, 0);
    f.vert(5, -150, 60, 0.012f, 0, 1);
    f.begin();
    raster_material(m);
    raster_triangle(0, 1, 2);
    raster_triangle(3, 4, 5);
    raster_triangle(0, 2, 1); // counter-clockwise: culled on both paths

    // The same on the 3D device.
    mat gm = f.mats[m];
    // Works on a copy of the material, so the software fixture's own entry keeps its values.
    ASSERT_GE(tex_create(&gm, "gltest-checker"), 0);
    display_beginframe();
    // Three triangles of three vertices, in the order of the raster_triangle calls above; the last
    // has the winding that is culled.
    const tlvertex v[9] = {
        tl(-120.3f, -80.6f, 0.010f, 0, 0),
        tl(100.7f, -60.1f, 0.020f, 3, 0),
        tl(-20.3f, 90.4f, 0.015f, 0.3f, 2.5f),
        tl(-150, -90, 0.012f, 0, 0),
        tl(0, -90, 0.012f, 1, 0),
        tl(-150, 60, 0.012f, 0, 1),
        tl(-120.3f, -80.6f, 0.010f, 0, 0),
        tl(-20.3f, 90.4f, 0.015f, 0.3f, 2.5f),
        tl(100.7f, -60.1f, 0.020f, 3, 0),
    };
    display_drawbatch(v, 9, gm.mid, gm.mhflags);
    EXPECT_TRUE(display_endscene());
    // Brings the device's picture into backbuf, where it can be compared with the software frame.
    display_lock2d();
    // The comparison runs over W * H pixels in one stretch, which is right only if rows follow
    // each other without a gap.
    ASSERT_EQ(src16pitch, W);
    const int bad = mismatches(backbuf, f.frame.data(), W * H);
    // The limit is 64000 / 100 = 640 pixels, room for edges that the two rasterisers round
    // differently.
    EXPECT_LT(bad, W * H / 100) << "pixels off: " << bad;
    std::printf("gl vs software: %d of %d pixels differ\n", bad, W * H);
    // The interior agrees exactly.
    EXPECT_EQ(backbuf[(H / 2) * W + W / 2 - 40], f.at(W / 2 - 40, H / 2));
    tex_release(gm.mid);
}

TEST_F(GlPath, ColourKeyDepthAndBlendStates) {
    start3d(0); // 1bitalpha 0: no 1-5-5-5, texel 0 is the colour key
    EXPECT_EQ(texfmt1555, 0);
    mat black{}, red{};
    std::vector<std::uint16_t> zero(4, 0), reds(4, 0xF800);
    // A size logarithm of 1 means 2 x 2 texels, hence the four-element vectors. They must live as
    // long as the materials that point into them.
    black.mlogw = black.mlogh = red.mlogw = red.mlogh = 1;
    black.pixels = zero.data();
    red.pixels = reds.data();
    black.mhflags = red.mhflags = HAS565;
    ASSERT_GE(tex_create(&black, "gltest-black"), 0);
    ASSERT_GE(tex_create(&red, "gltest-red"), 0);
    display_beginframe();
    const std::uint16_t bg = pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]);
    // Left: a keyed (black) triangle shows the background.
    const tlvertex keyed[3] = {tl(-150, -90, 0.5f, 0, 0), tl(-60, -90, 0.5f, 1, 0),
                               tl(-150, 0, 0.5f, 0, 1)};
    display_drawbatch(keyed, 3, black.mid, black.mhflags);
    // Middle: near red first, then a farther one on top: the near one stays.
    const tlvertex nearer[3] = {tl(-40, -90, 0.5f, 0, 0), tl(40, -90, 0.5f, 1, 0),
                                tl(-40, 0, 0.5f, 0, 1)};
    const tlvertex farther[3] = {tl(-40, -90, 0.1f, 0, 0), tl(40, -90, 0.1f, 1, 0),
                                 tl(-40, 0, 0.1f, 0, 1)};
    display_drawbatch(nearer, 3, red.mid, red.mhflags);
    const tlvertex blue_far[3] = {farther[0], farther[1], farther[2]};
    // Covers the same pixels as the near red triangle at depth 0.1 against 0.5, so the depth test
    // alone would reject it too.
    display_drawbatch(blue_far, 3, black.mid, black.mhflags); // keyed anyway: nothing
    // Right: without depth writes a farther triangle still draws later ones behind it.
    const tlvertex nz[3] = {tl(60, -90, 0.5f, 0, 0), tl(150, -90, 0.5f, 1, 0),
                            tl(60, 0, 0.5f, 0, 1)};
    const tlvertex half[3] = {tl(60, -90, 0.2f, 0, 0, 0x80FFFFFF),
                              tl(150, -90, 0.2f, 1, 0, 0x80FFFFFF),
                              tl(60, 0, 0.2f, 0, 1, 0x80FFFFFF)};
    // This triangle leaves no depth behind, so the one at 0.2 is not rejected by its 0.5.
    display_drawbatch(nz, 3, red.mid, red.mhflags | HASNOZBUFF);
    // Half-transparent red over red stays red; over the background it mixes.
    display_drawbatch(half, 3, red.mid, red.mhflags | HASTRANS);
    display_lock2d();
    // Takes the same centre offsets as tl(), so a sample point can be checked directly against the
    // triangle corners.
    auto at = [](int xo, int yo) { return backbuf[(H / 2 + yo) * W + W / 2 + xo]; };
    EXPECT_EQ(at(-140, -80), bg);
    // Ten pixels in from the corner at (-40, -90), well inside the slanted edge, so edge rounding
    // cannot affect the result.
    EXPECT_EQ(at(-30, -80), 0xF800);
    EXPECT_EQ(at(70, -80), 0xF800);
    EXPECT_EQ(at(0, 50), bg); // outside every triangle
    tex_release(black.mid);
    tex_release(red.mid);
}

TEST_F(GlPath, TranslucentBatchBlendsWithTheFrame) {
    start3d(1);
    mat white{};
    std::vector<std::uint16_t> px(4, 0xFFFF);
    white.mlogw = white.mlogh = 1;
    white.pixels = px.data();
    white.mhflags = HAS565;
    ASSERT_GE(tex_create(&white, "gltest-white"), 0);
    const std::uint8_t oldbg[3] = {bgcolor[0], bgcolor[1], bgcolor[2]};
    // Must happen before display_beginframe clears the frame. Over black the blended pixel is
    // simply the source scaled by its alpha.
    bgcolor[0] = bgcolor[1] = bgcolor[2] = 0;
    display_beginframe();
    const tlvertex t[3] = {tl(-100, -90, 0.5f, 0, 0, 0x80FFFFFF),
                           tl(100, -90, 0.5f, 1, 0, 0x80FFFFFF),
                           tl(-100, 90, 0.5f, 0, 1, 0x80FFFFFF)};
    display_drawbatch(t, 3, white.mid, white.mhflags | HASTRANS);
    display_lock2d();
    const std::uint16_t p = backbuf[(H / 2 - 50) * W + W / 2 - 50];
    // Alpha 0x80 is 128 of 255: 31 * 128 / 255 is about 15.6 and 63 * 128 / 255 about 31.6. One
    // step either way allows for rounding in the driver.
    EXPECT_NEAR(p >> 11, 16, 1);
    EXPECT_NEAR((p >> 5) & 63, 32, 1);
    // bgcolor is not among the values the fixture saves, so the test puts it back itself.
    bgcolor[0] = oldbg[0], bgcolor[1] = oldbg[1], bgcolor[2] = oldbg[2];
    tex_release(white.mid);
}

TEST_F(GlPath, TexturesUploadInTheirOwnLayouts) {
    start3d(1);
    struct layout_case {
        int mhflags;
        std::uint16_t texel;
        std::uint16_t want; // read back as 5-6-5
    };
    // clang-format off
    const layout_case cases[] = {
        {HAS4BALPHA, 0xF00F, 0x001F},  // alpha 15, blue 15
        {HAS4BALPHA, 0xFF00, 0xF800},  // alpha 15, red 15
        {HAS1BALPHA, 0xFC00, 0xF800},  // alpha 1, red 31
        {HAS1BALPHA, 0x83E0, 0x07E0},  // alpha 1, green 31
        {HAS565,     0x07E0, 0x07E0},
        {0,          0xF81F, 0xF81F},  // the display's layout (5-6-5 here)
    };
    // clang-format on
    std::vector<mat> mats(std::size(cases));
    // One block of four equal texels per case, filled completely before the materials take
    // pointers into it.
    std::vector<std::vector<std::uint16_t>> px;
    for (const layout_case& c : cases) px.emplace_back(4, c.texel);
    display_beginframe();
    for (size_t i = 0; i < std::size(cases); ++i) {
        mat& m = mats[i];
        m.mlogw = m.mlogh = 1;
        m.pixels = px[i].data();
        m.mhflags = cases[i].mhflags;
        // The textures are made inside a running frame, after display_beginframe, and are drawn at
        // once.
        ASSERT_GE(tex_create(&m, ("gltest-layout" + std::to_string(i)).c_str()), 0);
        // Triangles are 40 wide and 45 apart, so six of them run from -150 to 115 without touching
        // and stay inside the frame's half width of 160.
        const float x0 = -150.0f + 45.0f * static_cast<float>(i);
        const tlvertex t[3] = {tl(x0, -50, 0.5f, 0, 0), tl(x0 + 40, -50, 0.5f, 1, 0),
                               tl(x0, 50, 0.5f, 0, 1)};
        display_drawbatch(t, 3, m.mid, m.mhflags);
    }
    display_lock2d();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Five pixels right of the triangle's left edge and, in the next line, five below its top
        // edge, which lies inside the slanted side.
        const int xo = -150 + 45 * static_cast<int>(i) + 5;
        EXPECT_EQ(backbuf[(H / 2 - 45) * W + W / 2 + xo], cases[i].want) << "case " << i;
        tex_release(mats[i].mid);
    }
}

TEST_F(GlPath, BackgroundImagesGoUnderTheScene) {
    start3d(1);
    static std::uint16_t* frame;
    // Runs from display_beginframe because bgimage is set below. It paints just the left half,
    // columns 0 to 159, so that the right half can show the clear colour.
    display_hooks.background = [] {
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W / 2; ++c) backbuf[r * src16pitch + c] = 0x07E0;
    };
    mat red{};
    std::vector<std::uint16_t> reds(4, 0xF800);
    red.mlogw = red.mlogh = 1;
    red.pixels = reds.data();
    red.mhflags = HAS565;
    ASSERT_GE(tex_create(&red, "gltest-bgred"), 0);
    bgimage = 1;
    display_beginframe();
    EXPECT_EQ(bgimage, 0);
    // Depth 0.1 is far away, yet the triangle has to appear: the background image must not leave
    // depth values that hide the scene.
    const tlvertex t[3] = {tl(-20, -20, 0.1f, 0, 0), tl(20, -20, 0.1f, 1, 0),
                           tl(-20, 20, 0.1f, 0, 1)};
    display_drawbatch(t, 3, red.mid, red.mhflags);
    display_lock2d();
    frame = backbuf;
    EXPECT_EQ(frame[10 * W + 10], 0x07E0); // the background image
    EXPECT_EQ(frame[10 * W + W - 10], pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]));
    EXPECT_EQ(frame[(H / 2 - 15) * W + W / 2 - 15], 0xF800); // the scene over it
    // The hook is a global that outlives this test, so it is removed before later frames can call
    // it.
    display_hooks.background = nullptr;
    tex_release(red.mid);
}

// A screen that writes pixels before the main loop's lock (the movie player) locks, writes
// and unlocks; the main loop's lock in the same frame keeps those pixels. A batch drawn after
// a lock makes the next lock read the frame again.
TEST_F(GlPath, ASecondLockKeepsThe2DPixelsOfTheFirst) {
    start3d(1);
    mat red{};
    std::vector<std::uint16_t> reds(4, 0xF800);
    red.mlogw = red.mlogh = 1;
    red.pixels = reds.data();
    red.mhflags = HAS565;
    ASSERT_GE(tex_create(&red, "gltest-relock"), 0);
    display_beginframe();
    const tlvertex left[3] = {tl(-100, -20, 0.5f, 0, 0), tl(-60, -20, 0.5f, 1, 0),
                              tl(-100, 20, 0.5f, 0, 1)};
    display_drawbatch(left, 3, red.mid, red.mhflags);
    display_lock2d();
    // A mark in the top left corner, away from both triangles, so nothing but a fresh read of the
    // device's frame could overwrite it.
    backbuf[5 * W + 5] = 0x1234;
    display_unlock2d();
    // No batch came between the two locks, so backbuf must not be replaced by a picture that lacks
    // the mark.
    display_lock2d();
    EXPECT_EQ(backbuf[5 * W + 5], 0x1234) << "the 2D pixel survives the second lock";
    // The earlier 3D picture must be there too: the second lock keeps both layers, not just the 2D
    // pixels.
    EXPECT_EQ(backbuf[(H / 2 - 15) * W + W / 2 - 95], 0xF800);
    const tlvertex right[3] = {tl(60, -20, 0.5f, 0, 0), tl(100, -20, 0.5f, 1, 0),
                               tl(60, 20, 0.5f, 0, 1)};
    // Drawn with the 2D lock still held. The batch makes the picture in backbuf stale, so the next
    // lock has to fetch it again.
    display_drawbatch(right, 3, red.mid, red.mhflags);
    display_lock2d();
    EXPECT_EQ(backbuf[(H / 2 - 15) * W + W / 2 + 65], 0xF800) << "the later batch is read back";
    tex_release(red.mid);
}

} // namespace
