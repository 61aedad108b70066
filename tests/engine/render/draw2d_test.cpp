#include "engine/render/draw2d.h"

#include "app/memory.h"
#include "app/tunables/display.h"
#include "engine/render/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(BlitKey, SkipsKeyedPixelsAndClipsToTheRectangle) {
    const std::uint16_t src[2 * 3] = {1, 0, 2, 3, 4, 0};
    std::vector<std::uint16_t> dst(5 * 4, 9);
    // 3 x 2 picture at (3, -1) in a 5 x 4 clip: only row 1 lands, columns 3 and 4 only.
    blit_key(src, dst.data(), 3, -1, 3, 2, 5, 4, 5, 0);
    std::vector<std::uint16_t> want(5 * 4, 9);
    want[0 * 5 + 3] = 3;
    want[0 * 5 + 4] = 4;
    EXPECT_EQ(dst, want);
    // Fully inside: the key-0 pixels leave the destination alone.
    dst.assign(5 * 4, 9);
    blit_key(src, dst.data(), 1, 1, 3, 2, 5, 4, 5, 0);
    EXPECT_EQ(dst[1 * 5 + 1], 1);
    EXPECT_EQ(dst[1 * 5 + 2], 9);
    EXPECT_EQ(dst[1 * 5 + 3], 2);
    EXPECT_EQ(dst[2 * 5 + 3], 9);
}

TEST(DimFrame, HalvesOnceAndKeepsTheStill) {
    const int oldx = xres, oldy = yres, oldb = bitmode;
    xres = 4;
    yres = 2;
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
    text_draw(-4, 0, "A", frame.data(), 0x1111, 0x2222, 16);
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
