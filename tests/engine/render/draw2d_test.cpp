#include "engine/render/draw2d.h"

#include "app/memory.h"
#include "app/tunables/display.h"
#include "engine/render/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A 5 x 4 target inside pictures of pitch 7 with two spare rows below: the writers must clip
// to the target's own width and height, not to its pitch or to the end of the pixels.
constexpr int tw = 5, th = 4, tpitch = 7, trows = 6;
constexpr std::uint16_t untouched = 0xBEEF;

struct rect_case {
    int x, y, width, height;
};
// clang-format off
constexpr rect_case rects[] = {
    { 1,  1, 3, 2}, // inside
    { 3,  2, 4, 4}, // over the right and bottom edges
    {-2, -1, 4, 3}, // over the left and top edges
    {-1, -1, 7, 6}, // larger than the target on every side
    { 5,  0, 2, 2}, // just right of it
    { 0,  4, 2, 2}, // just below it
    {-3, -3, 2, 2}, // wholly above and left of it
};
// clang-format on

// Draws with write into a fresh picture and compares every pixel of the whole picture with
// want(i, j), the value expected at row i and column j of the rectangle (untouched when the
// writer leaves it alone); pixels outside the rectangle or the target must stay untouched.
void expect_clipped(const rect_case& r, const std::function<void(const draw_target&)>& write,
                    const std::function<std::uint16_t(int, int)>& want, const char* what) {
    std::vector<std::uint16_t> pic(tpitch * trows, untouched);
    write({pic.data(), tw, th, tpitch});
    for (int y = 0; y < trows; ++y)
        for (int x = 0; x < tpitch; ++x) {
            const std::int64_t i = std::int64_t{y} - r.y, j = std::int64_t{x} - r.x;
            const bool in = x < tw && y < th && i >= 0 && i < r.height && j >= 0 && j < r.width;
            const std::uint16_t expect =
                in ? want(static_cast<int>(i), static_cast<int>(j)) : untouched;
            ASSERT_EQ(pic[y * tpitch + x], expect)
                << what << " at (" << r.x << ", " << r.y << ") size " << r.width << " x "
                << r.height << ": pixel (" << x << ", " << y << ")";
        }
}

TEST(Clipping, EveryWriterStaysInsideItsTarget) {
    for (const rect_case& r : rects) {
        expect_clipped(
            r, [&](const draw_target& t) { rect_fill(t, r.x, r.y, r.width, r.height, 0x1234); },
            [](int, int) -> std::uint16_t { return 0x1234; }, "rect_fill");

        // Every fifth source pixel is the key 0 and stays transparent.
        std::vector<std::uint16_t> src(static_cast<size_t>(r.width) * r.height);
        for (size_t k = 0; k < src.size(); ++k)
            src[k] = k % 5 == 2 ? 0 : static_cast<std::uint16_t>(0x100 + k);
        expect_clipped(
            r,
            [&](const draw_target& t) { blit_key(src.data(), r.width, r.height, t, r.x, r.y, 0); },
            [&](int i, int j) {
                const std::uint16_t p = src[static_cast<size_t>(i) * r.width + j];
                return p ? p : untouched;
            },
            "blit_key");

        // The rectangle at (1, 2) of a wider, taller source.
        const int spitch = r.width + 3;
        std::vector<std::uint16_t> big(static_cast<size_t>(spitch) * (r.height + 2));
        for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<std::uint16_t>(0x2000 + k);
        expect_clipped(
            r,
            [&](const draw_target& t) {
                rect_copy(t, r.x, r.y, big.data(), spitch, 1, 2, r.width, r.height);
            },
            [&](int i, int j) { return big[static_cast<size_t>(2 + i) * spitch + 1 + j]; },
            "rect_copy");
    }
}

TEST(Clipping, FarPositionsAndHugeSizesDoNotWrapAround) {
    // clang-format off
    const rect_case far[] = {
        {-1000000000, 1, 2000000000, 1}, // one whole row
        {INT_MAX - 2, 0, 10, 2},         // its end is past INT_MAX
        {0, INT_MIN, 3, INT_MAX},        // ends just above row 0
        {2, 1, INT_MAX, INT_MAX},        // to the target's corner
        {1, 1, 0, 3}, {1, 1, 3, -2},     // nothing to draw
    };
    // clang-format on
    for (const rect_case& r : far)
        expect_clipped(
            r, [&](const draw_target& t) { rect_fill(t, r.x, r.y, r.width, r.height, 0x4321); },
            [](int, int) -> std::uint16_t { return 0x4321; }, "rect_fill");
    // A target without pixels takes nothing.
    rect_fill({nullptr, tw, th, tpitch}, 0, 0, tw, th, 1);
}

TEST(Text, CellsAreClippedToTheTargetAndScaledByWholePixels) {
    struct text_case {
        int x, y, scale;
        const char* text;
    };
    // clang-format off
    const text_case cases[] = {
        {-4,  0, 1, "AB"},  // starts left of the target
        { 1, -3, 1, "W"},   // starts above it
        { 2,  1, 1, "AB"},  // runs off the right and the bottom
        { 0,  0, 2, "A"},   // every font pixel a 2 x 2 block
        {-5, -7, 3, "A"},   // 3 x 3 blocks, cut on the left and the top
        { 5,  0, 2, "A"},   // wholly right of the target
    };
    // clang-format on
    for (const text_case& c : cases) {
        const int cell = 8 * c.scale, n = static_cast<int>(std::strlen(c.text));
        const rect_case r = {c.x, c.y, cell * n, cell};
        auto ink_at = [&](int i, int j) {
            const std::uint8_t* g = text_glyph(static_cast<unsigned char>(c.text[j / cell]));
            return g[i / c.scale * 8 + j % cell / c.scale] != 0;
        };
        expect_clipped(
            r, [&](const draw_target& t) { text_draw_ink(t, c.x, c.y, c.text, 0x0F0F, c.scale); },
            [&](int i, int j) { return ink_at(i, j) ? std::uint16_t{0x0F0F} : untouched; },
            "text_draw_ink");
        if (c.scale != 1) continue;
        expect_clipped(
            r, [&](const draw_target& t) { text_draw(t, c.x, c.y, c.text, 0x0F0F, 0x7070); },
            [&](int i, int j) -> std::uint16_t { return ink_at(i, j) ? 0x0F0F : 0x7070; },
            "text_draw");
    }
}

TEST(BlitKey, SkipsKeyedPixelsAndClipsToTheRectangle) {
    const std::uint16_t src[2 * 3] = {1, 0, 2, 3, 4, 0};
    std::vector<std::uint16_t> dst(5 * 4, 9);
    // 3 x 2 picture at (3, -1) in a 5 x 4 clip: only row 1 lands, columns 3 and 4 only.
    blit_key(src, 3, 2, {dst.data(), 5, 4, 5}, 3, -1, 0);
    std::vector<std::uint16_t> want(5 * 4, 9);
    want[0 * 5 + 3] = 3;
    want[0 * 5 + 4] = 4;
    EXPECT_EQ(dst, want);
    // Fully inside: the key-0 pixels leave the destination alone.
    dst.assign(5 * 4, 9);
    blit_key(src, 3, 2, {dst.data(), 5, 4, 5}, 1, 1, 0);
    EXPECT_EQ(dst[1 * 5 + 1], 1);
    EXPECT_EQ(dst[1 * 5 + 2], 9);
    EXPECT_EQ(dst[1 * 5 + 3], 2);
    EXPECT_EQ(dst[2 * 5 + 3], 9);
}

TEST(DimFrame, HalvesOnceAndKeepsTheStill) {
    const int oldx = xres, oldy = yres, oldb = bitmode, oldfw = frame_width, oldfh = frame_height;
    xres = 4;
    yres = 2;
    frame_width = 6; // the frames below are 6 x 2
    frame_height = 2;
    struct dim_case {
        int layout;
        std::uint16_t in, out;
    };
    // clang-format off
    const dim_case cases[] = {
        {1, 0xFFFF, 0x7BEF}, {1, 0x0001, 0x0001}, {1, 0x0000, 0x0000}, {1, 0xF81F, 0x780F},
        {0, 0x7FFF, 0x3DEF}, {0, 0x0001, 0x0001},
    };
    // clang-format on
    for (const dim_case& c : cases) {
        bitmode = c.layout;
        std::vector<std::uint16_t> frame(6 * 2, c.in); // pitch 6, wider than xres
        frame[4] = frame[5] = 0xAAAA;                  // outside xres: untouched
        dim_frame(frame.data(), 6);
        EXPECT_EQ(frame[0], c.out) << std::hex << c.in;
        EXPECT_EQ(frame[6 + 3], c.out);
        EXPECT_EQ(frame[4], 0xAAAA);
        // The still stays: a new frame under it is replaced by the same picture.
        std::vector<std::uint16_t> next(6 * 2, 0x1234);
        dim_frame(next.data(), 6);
        EXPECT_EQ(next[1], c.out);
        dim_frame_free();
    }
    xres = oldx;
    yres = oldy;
    bitmode = oldb;
    frame_width = oldfw;
    frame_height = oldfh;
}

TEST(DimFrame, NeverReachesPastTheFrame) {
    const int oldx = xres, oldy = yres, oldb = bitmode, oldfw = frame_width, oldfh = frame_height;
    bitmode = 1;
    frame_width = 3;
    frame_height = 2;
    xres = 8; // larger than the frame, as after an edit while paused
    yres = 5;
    std::vector<std::uint16_t> frame(3 * 5, 0xFFFF); // the frame's 3 x 2, then spare rows
    dim_frame(frame.data(), 3);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(frame[k], 0x7BEF) << k;
    for (int k = 6; k < 15; ++k) EXPECT_EQ(frame[k], 0xFFFF) << k;
    std::vector<std::uint16_t> next(3 * 5, 0x1234);
    dim_frame(next.data(), 3); // the kept still, again only over the frame
    EXPECT_EQ(next[5], 0x7BEF);
    EXPECT_EQ(next[6], 0x1234);
    dim_frame_free();
    xres = oldx;
    yres = oldy;
    bitmode = oldb;
    frame_width = oldfw;
    frame_height = oldfh;
}

TEST(PictureTo16, PacksBothLayouts) {
    for (int layout : {0, 1}) {
        auto* pic = static_cast<std::uint8_t*>(mem_alloc(2 * 3));
        const std::uint8_t px[6] = {255, 255, 255, 62, 17, 17}; // white; bgcolor as b, g, r
        std::memcpy(pic, px, 6);
        picture_to16(&pic, 2, 1, layout);
        const auto* p16 = reinterpret_cast<const std::uint16_t*>(pic);
        EXPECT_EQ(p16[0], layout ? 0xFFFF : 0x7FFF);
        EXPECT_EQ(p16[1], layout ? 0x1087 : 0x0847);
        mem_free(pic);
    }
}

TEST(Blend24, AlphaScalesTheStepTowardTheColour) {
    // 2 x 1 area at (1, 0) of a 3 x 1 destination.
    const std::uint8_t alpha[6] = {255, 0, 128, 255, 255, 255};
    const std::uint8_t colour[6] = {10, 20, 30, 0, 0, 0};
    std::uint8_t dst[9] = {1, 2, 3, 100, 100, 100, 200, 50, 7};
    blend24(alpha, colour, dst, 1, 0, 2, 1, 3);
    const std::uint8_t want[9] = {1, 2, 3, 10, 100, 100 + (30 - 100) * 128 / 255, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst[i], want[i]) << i;
}

TEST(Text, StartingLeftOfTheFrameShowsTheRightHalf) {
    const int oldx = xres, oldy = yres;
    xres = 16;
    yres = 8;
    std::vector<std::uint16_t> frame(16 * 8, 0);
    text_draw({frame.data(), 16, 8, 16}, -4, 0, "A", 0x1111, 0x2222);
    const std::uint8_t* g = text_glyph('A');
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(frame[r * 16 + c], g[r * 8 + c + 4] ? 0x1111 : 0x2222) << r << "," << c;
        EXPECT_EQ(frame[r * 16 + 4], 0) << "row " << r;
    }
    xres = oldx;
    yres = oldy;
}

} // namespace
