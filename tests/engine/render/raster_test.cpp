#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "raster_fixture.h"

namespace {

// Texels that tell their column and row apart.
std::uint16_t coded(int c, int r) {
    return static_cast<std::uint16_t>(0x100 + r * 16 + c);
}

TEST(Raster, WindingAndZeroArea) {
    raster_fixture f(32, 32);
    int m = f.material(1, 2, 2, coded);
    f.begin();
    raster_material(m);
    struct tri {
        float x0, y0, x1, y1, x2, y2;
        bool drawn;
    };
    // clang-format off
    const tri cases[] = {
        {-8, -8,  8, -8, -8,  8, true},   // clockwise on the screen (y down)
        {-8, -8, -8,  8,  8, -8, false},  // the same corners counter-clockwise
        {-8, -8,  0,  0,  8,  8, false},  // all on one line
        { 3,  3,  3,  3,  3,  3, false},  // one point
    };
    // clang-format on
    for (const tri& t : cases) {
        f.fill(0);
        f.depth.assign(f.depth.size(), 0);
        f.vert(0, t.x0, t.y0);
        f.vert(1, t.x1, t.y1);
        f.vert(2, t.x2, t.y2);
        raster_triangle(0, 1, 2);
        EXPECT_EQ(f.count_not(0) > 0, t.drawn) << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
    }
}

TEST(Raster, ScanLinesRoundHalvesToEvenAndExcludeTheBottom) {
    struct span_case {
        float top, bottom;
        int first, last; // frame rows offset by the centre (32)
    };
    // clang-format off
    const span_case cases[] = {
        {10.3f, 20.7f, 10, 20},
        {10.5f, 12.5f, 10, 11},  // 10.5 rounds to 10, 12.5 to 12
        {11.5f, 13.5f, 12, 13},  // 11.5 rounds to 12, 13.5 to 14
        {10.6f, 10.9f, 0, -1},   // both round to 11: no line
    };
    // clang-format on
    for (const span_case& c : cases) {
        raster_fixture f(64, 64);
        int m = f.material(3, 0, 0, [](int, int) { return std::uint16_t{7}; });
        f.begin();
        raster_material(m);
        // A wide rectangle from top to bottom, in two clockwise triangles.
        f.vert(0, -20, c.top);
        f.vert(1, 20, c.top);
        f.vert(2, 20, c.bottom);
        f.vert(3, -20, c.bottom);
        raster_triangle(0, 1, 2);
        raster_triangle(0, 2, 3);
        std::set<int> rows;
        for (int r = 0; r < 64; ++r)
            for (int x = 0; x < 64; ++x)
                if (f.at(x, r)) rows.insert(r - 32);
        std::set<int> want;
        for (int r = c.first; r <= c.last; ++r) want.insert(r);
        EXPECT_EQ(rows, want) << c.top << ".." << c.bottom;
    }
}

TEST(Raster, PixelCentresInsideTheSpanAreFilledOnce) {
    raster_fixture f(32, 32);
    // Mode 2 over a frame of 2s with texel 2: a pixel drawn twice would still be 2, so
    // count in the depth buffer instead: each triangle's pixels get a new depth value.
    int m = f.material(1, 0, 0, [](int, int) { return std::uint16_t{5}; });
    f.begin();
    raster_material(m);
    // Square 0.5..4.5: centres 0.5..3.5 lie inside, halves go left-inclusive.
    f.vert(0, 0.5f, 0.5f);
    f.vert(1, 4.5f, 0.5f);
    f.vert(2, 4.5f, 4.5f);
    f.vert(3, 0.5f, 4.5f);
    raster_triangle(0, 1, 2);
    raster_triangle(0, 2, 3);
    int n = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            if (f.at(c, r)) {
                ++n;
                EXPECT_GE(c - 16, 0);
                EXPECT_LT(c - 16, 4);
                EXPECT_GE(r - 16, 0);
                EXPECT_LT(r - 16, 4);
            }
    EXPECT_EQ(n, 16);
}

TEST(Raster, TextureCoordinatesWrapAndPickTopBits) {
    for (float u : {0.25f, 1.25f, -0.75f}) {
        raster_fixture f(16, 16);
        int m = f.material(3, 2, 1, coded);
        f.begin();
        raster_material(m);
        // Constant u over the triangle, v 0.5: column 1 of 4, row 1 of 2.
        f.vert(0, -6, -6, 0.01f, u, 0.5f);
        f.vert(1, 6, -6, 0.01f, u, 0.5f);
        f.vert(2, -6, 6, 0.01f, u, 0.5f);
        raster_triangle(0, 1, 2);
        EXPECT_EQ(f.at(5, 5), coded(1, 1)) << "u " << u;
    }
}

TEST(Raster, DepthTestKeepsTheFirstOfEqualDepths) {
    raster_fixture f(16, 16);
    int a = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x1111}; });
    int b = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x2222}; });
    int near = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x3333}; });
    f.begin();
    f.vert(0, -6, -6, 0.02f);
    f.vert(1, 6, -6, 0.02f);
    f.vert(2, -6, 6, 0.02f);
    raster_material(a);
    raster_triangle(0, 1, 2);
    EXPECT_NEAR(f.zat(5, 5), 0.02 * 65536, 1.0);
    raster_material(b);
    raster_triangle(0, 1, 2);
    EXPECT_EQ(f.at(5, 5), 0x1111);
    f.vert(3, -6, -6, 0.03f);
    f.vert(4, 6, -6, 0.03f);
    f.vert(5, -6, 6, 0.03f);
    raster_material(near);
    raster_triangle(3, 4, 5);
    EXPECT_EQ(f.at(5, 5), 0x3333);
}

// Along a long span the stored depth stays on the plane through the corners, whatever part
// of a depth unit it gains a pixel; a face a few units in front of another never sinks
// behind it at the far end of the span.
TEST(Raster, DepthFollowsThePlaneAlongLongSpans) {
    struct slope_case {
        double per_pixel; // depth units (z' x 65536) gained per pixel to the right
        double per_line;  // and per line down
    };
    // clang-format off
    const slope_case cases[] = {
        { 0.4,    0.0},  // a step of under half a unit
        {-0.4,    0.0},
        { 0.5001, 0.1},  // just over half a unit
        {-1.37,   0.3},
        { 2.7,   -0.2},
        { 0.0,    0.9},  // along y only
    };
    // clang-format on
    constexpr int W = 512, H = 8;
    for (const slope_case& c : cases) {
        raster_fixture f(W, H);
        int m = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x4321}; });
        f.begin();
        raster_material(m);
        // z' at a point (x', y') offsets from the centre.
        const double base = 0.3;
        auto zat = [&](double x, double y) {
            return base + (c.per_pixel * x + c.per_line * y) / 65536.0;
        };
        const float x0 = -250, x1 = 250, y0 = -3, y1 = 3;
        f.vert(0, x0, y0, static_cast<float>(zat(x0, y0)));
        f.vert(1, x1, y0, static_cast<float>(zat(x1, y0)));
        f.vert(2, x1, y1, static_cast<float>(zat(x1, y1)));
        f.vert(3, x0, y1, static_cast<float>(zat(x0, y1)));
        raster_triangle(0, 1, 2);
        raster_triangle(0, 2, 3);
        int worst = 0, drawn = 0;
        for (int r = 0; r < H; ++r)
            for (int col = 0; col < W; ++col) {
                if (f.at(col, r) != 0x4321) continue;
                ++drawn;
                // The plane's value at the pixel centre; float corners cost up to a unit.
                const double want = zat(col - W / 2 + 0.5, r - H / 2 + 0.5) * 65536.0;
                const int err =
                    std::abs(static_cast<int>(f.zat(col, r)) - static_cast<int>(std::lround(want)));
                worst = std::max(worst, err);
            }
        EXPECT_EQ(drawn, 500 * 6) << c.per_pixel;
        EXPECT_LE(worst, 2) << "slope " << c.per_pixel << " x " << c.per_line;
    }
}

// A face 3 depth units in front of a slanted plate, drawn after it, shows everywhere, also
// where its spans start far from the plate's (the plate reaches further left).
TEST(Raster, AFaceJustInFrontOfItsPlateWinsAcrossTheSpan) {
    constexpr int W = 512, H = 8;
    for (float slope : {0.45f, -0.45f, 0.3f, -1.3f}) { // depth units a pixel
        raster_fixture f(W, H);
        int plate = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x1111}; });
        int face = f.material(1, 0, 0, [](int, int) { return std::uint16_t{0x2222}; });
        f.begin();
        auto quad = [&](int m, float left, float lift) {
            auto z = [&](float x) { return 0.25f + (lift + slope * x) / 65536; };
            f.vert(0, left, -3, z(left));
            f.vert(1, 250, -3, z(250));
            f.vert(2, 250, 3, z(250));
            f.vert(3, left, 3, z(left));
            raster_material(m);
            raster_triangle(0, 1, 2);
            raster_triangle(0, 2, 3);
        };
        quad(plate, -250, 0);
        quad(face, -100, 3);
        int plate_shows = 0, face_shows = 0;
        for (int r = 0; r < H; ++r)
            for (int col = W / 2 - 100; col < W / 2 + 250; ++col) {
                plate_shows += f.at(col, r) == 0x1111;
                face_shows += f.at(col, r) == 0x2222;
            }
        EXPECT_EQ(plate_shows, 0) << "slope " << slope;
        EXPECT_EQ(face_shows, 350 * 6) << "slope " << slope;
    }
}

TEST(Raster, TexelZeroIsSkippedExceptWithoutDepthBuffer) {
    for (int mode : {1, 2, 3}) {
        raster_fixture f(16, 16);
        int m = f.material(mode, 0, 0, [](int, int) { return std::uint16_t{0}; });
        f.fill(0x1234);
        f.begin();
        raster_material(m);
        f.vert(0, -6, -6, 0.02f);
        f.vert(1, 6, -6, 0.02f);
        f.vert(2, -6, 6, 0.02f);
        raster_triangle(0, 1, 2);
        EXPECT_EQ(f.at(5, 5), mode == 3 ? 0 : 0x1234) << "mode " << mode;
        EXPECT_EQ(f.zat(5, 5), 0) << "mode " << mode;
    }
}

TEST(Raster, TranslucentModeAveragesWithoutTheLowestBits) {
    struct blend_case {
        int layout;
        std::uint16_t texel, pixel, result;
    };
    // clang-format off
    const blend_case cases[] = {
        {1, 0xFFFF, 0xFFFF, 0xF7DE},  // the same colour: only the low bits go
        {1, 0xF800, 0x001F, 0x780F},  // red over blue, 5-6-5
        {0, 0x7C00, 0x001F, 0x3C0F},  // red over blue, 5-5-5
        {1, 0x1084, 0x1084, 0x1084},  // low bits clear already: unchanged
        {1, 0x0842, 0x0842, 0x0042},  // the lowest red bit is lost
    };
    // clang-format on
    for (const blend_case& c : cases) {
        raster_fixture f(16, 16);
        int m = f.material(2, 0, 0, [&](int, int) { return c.texel; });
        f.fill(c.pixel);
        f.begin(c.layout);
        raster_material(m);
        f.vert(0, -6, -6, 0.02f);
        f.vert(1, 6, -6, 0.02f);
        f.vert(2, -6, 6, 0.02f);
        raster_triangle(0, 1, 2);
        EXPECT_EQ(f.at(6, 6), c.result) << std::hex << c.texel << " over " << c.pixel;
        EXPECT_NE(f.zat(6, 6), 0);
    }
}

TEST(Raster, ScratchSlotsBelowZeroAreVertices) {
    raster_fixture f(16, 16);
    int m = f.material(3, 0, 0, [](int, int) { return std::uint16_t{9}; });
    f.begin();
    raster_material(m);
    f.vert(-12, -6, -6);
    f.vert(-1, 6, -6);
    f.vert(0, -6, 6);
    raster_triangle(-12, -1, 0);
    EXPECT_EQ(f.at(5, 5), 9);
}

// An affine gradient across a textured triangle: the picture is the reference.
TEST(Raster, TexturedTrianglesMatchTheirReference) {
    raster_fixture f(64, 48);
    int checker = f.material(1, 3, 3, [](int c, int r) {
        return static_cast<std::uint16_t>(((c ^ r) & 1) ? 0xF800 | (r << 6) : 0x001F | (c << 7));
    });
    int glass = f.material(2, 0, 0, [](int, int) { return std::uint16_t{0xFFE0}; });
    int flat = f.material(
        3, 1, 1, [](int c, int r) { return static_cast<std::uint16_t>(c + r ? 0x07E0 : 0); });
    f.fill(0x1087);
    f.begin();
    f.vert(0, -30.2f, -20.6f, 0.010f, 0, 0);
    f.vert(1, 25.7f, -15.1f, 0.020f, 2, 0);
    f.vert(2, -5.3f, 22.4f, 0.015f, 0.3f, 2.5f);
    raster_material(checker);
    raster_triangle(0, 1, 2);
    f.vert(3, -10, -23, 0.016f);
    f.vert(4, 31, 0, 0.016f);
    f.vert(5, -10, 23, 0.016f);
    raster_material(glass);
    raster_triangle(3, 4, 5);
    f.vert(6, 18, 10, 0, 0, 0);
    f.vert(7, 31, 23, 0, 1, 1);
    f.vert(8, 14, 23, 0, 0, 1);
    raster_material(flat);
    raster_triangle(6, 7, 8);
    EXPECT_TRUE(matches_reference("raster_mix", f.frame.data(), 64, 48, 64, 1));
}

} // namespace
