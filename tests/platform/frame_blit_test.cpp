// The window's picture: where the frame lands, its pixels converted and scaled, and window
// positions back to frame pixels.
#include "platform/sdl/frame_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BlitFit, WholeStepsWhereTheWindowAllowsThenTheAspect) {
    const struct {
        int fw, fh, ow, oh;
        bool whole;
        blit_rect want;
    } cases[] = {
        {640, 480, 640, 480, true, {0, 0, 640, 480}},
        {640, 480, 1280, 1024, true, {0, 32, 1280, 960}},   // twice, bars above and below
        {640, 480, 1920, 1080, true, {320, 60, 1280, 960}}, // twice, not 2.25 times
        {640, 480, 800, 600, true, {80, 60, 640, 480}},     // once, centred
        {320, 200, 1280, 1024, true, {0, 112, 1280, 800}},  // four times
        {640, 480, 320, 200, true, {27, 0, 266, 200}},      // smaller than the frame
        {640, 480, 1920, 1080, false, {240, 0, 1440, 1080}},
        {640, 480, 1280, 1024, false, {0, 32, 1280, 960}},
        {640, 480, 1000, 1000, false, {0, 125, 1000, 750}},
        {640, 480, 0, 480, true, {0, 0, 0, 0}},
        {0, 480, 640, 480, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const blit_rect r = blit_fit(c.fw, c.fh, c.ow, c.oh, c.whole);
        EXPECT_EQ(r.x, c.want.x) << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh;
        EXPECT_EQ(r.y, c.want.y) << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh;
        EXPECT_EQ(r.w, c.want.w) << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh;
        EXPECT_EQ(r.h, c.want.h) << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh;
    }
}

constexpr blit_format xrgb8888 = {4, 16, 8, 0, 0, 0, 0, 0};
constexpr blit_format argb8888 = {4, 16, 8, 0, 0, 0, 0, 0xFF000000u};
constexpr blit_format abgr8888 = {4, 0, 8, 16, 0, 0, 0, 0xFF000000u};
constexpr blit_format rgb565 = {2, 11, 5, 0, 3, 2, 3, 0};
constexpr blit_format rgb555 = {2, 10, 5, 0, 3, 3, 3, 0};

TEST(BlitPixel, ChannelsWidenedAndPlaced) {
    const struct {
        std::uint16_t p;
        int layout;
        blit_format fmt;
        std::uint32_t want;
    } cases[] = {
        {0xFFFF, 1, xrgb8888, 0x00FFFFFF}, {0x0000, 1, argb8888, 0xFF000000},
        {0xF800, 1, xrgb8888, 0x00FF0000}, {0x07E0, 1, xrgb8888, 0x0000FF00},
        {0x001F, 1, xrgb8888, 0x000000FF}, {0x1087, 1, xrgb8888, 0x00101039}, // the default bgcolor
        {0x7C00, 0, xrgb8888, 0x00FF0000}, {0x03E0, 0, xrgb8888, 0x0000FF00},
        {0x0847, 0, xrgb8888, 0x00101039}, {0x7FFF, 0, xrgb8888, 0x00FFFFFF},
        {0xF800, 1, abgr8888, 0xFF0000FF}, {0x001F, 0, abgr8888, 0xFFFF0000},
        {0x0421, 0, rgb565, 0x0841}, // 5-5-5 into 5-6-5: green widened to six bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(blit_pixel(c.p, c.layout, c.fmt), c.want)
            << std::hex << c.p << " layout " << c.layout;
    // A 16-bit window of the frame's own layout gets the frame's values unchanged.
    for (int p = 0; p < 65536; ++p) {
        ASSERT_EQ(blit_pixel(static_cast<std::uint16_t>(p), 1, rgb565), static_cast<unsigned>(p));
        if (p < 32768) {
            ASSERT_EQ(blit_pixel(static_cast<std::uint16_t>(p), 0, rgb555),
                      static_cast<unsigned>(p));
        }
    }
}

// A frame whose every pixel differs, drawn into a destination with padding at each row's
// end and a sentinel everywhere, then checked pixel by pixel.
struct canvas {
    int w, h, bytes, pitch;
    std::vector<std::uint8_t> px;
    canvas(int w_, int h_, int bytes_)
        : w(w_), h(h_), bytes(bytes_), pitch(w_ * bytes_ + 12),
          px(static_cast<std::size_t>(pitch) * h_, 0xA5) {}
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = px.data() + static_cast<std::ptrdiff_t>(y) * pitch + x * bytes;
        if (bytes == 4) return *reinterpret_cast<const std::uint32_t*>(p);
        return *reinterpret_cast<const std::uint16_t*>(p);
    }
};

constexpr std::uint32_t sentinel4 = 0xA5A5A5A5, sentinel2 = 0xA5A5;

TEST(FrameBlitter, EveryDestinationPixelFromItsNearestFramePixel) {
    const struct {
        int fw, fh, ow, oh;
        blit_format fmt;
        int layout;
    } cases[] = {
        {5, 3, 5, 3, xrgb8888, 1},  // as it is
        {5, 3, 10, 8, argb8888, 1}, // twice, a bar above and below
        {5, 3, 17, 9, xrgb8888, 0}, // three times, bars on every side
        {7, 5, 9, 11, abgr8888, 1}, // 9/7 wide: not a whole step
        {8, 6, 5, 5, xrgb8888, 1},  // smaller than the frame
        {5, 3, 11, 7, rgb565, 1},   // a 16-bit window, twice
        {6, 4, 14, 9, rgb555, 0},   // a 16-bit window of the 5-5-5 layout, twice
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> frame(static_cast<std::size_t>(c.fw + 3) * c.fh);
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 7);
        frame16 f;
        f.pixels = frame.data();
        f.width = c.fw;
        f.height = c.fh;
        f.pitch = c.fw + 3;
        f.layout = c.layout;

        canvas out(c.ow, c.oh, c.fmt.bytes);
        frame_blitter b;
        ASSERT_TRUE(b.setup(c.fw, c.fh, c.ow, c.oh, c.fmt, true));
        EXPECT_FALSE(b.setup(c.fw, c.fh, c.ow, c.oh, c.fmt, true)) << "nothing changed";
        const blit_rect r = b.rect();
        const blit_rect fit = blit_fit(c.fw, c.fh, c.ow, c.oh, true);
        ASSERT_EQ(r.x, fit.x);
        ASSERT_EQ(r.w, fit.w);
        b.draw(f, out.px.data(), out.pitch);
        const std::uint32_t sentinel = c.fmt.bytes == 4 ? sentinel4 : sentinel2;
        const bool whole = r.w % c.fw == 0 && r.h == r.w / c.fw * c.fh;
        for (int y = 0; y < c.oh; ++y)
            for (int x = 0; x < c.ow; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                if (!inside) {
                    ASSERT_EQ(out.at(x, y), sentinel) << "drawn outside at " << x << "," << y;
                    continue;
                }
                int sx = (x - r.x) * c.fw / r.w, sy = (y - r.y) * c.fh / r.h;
                if (whole) {
                    const int k = r.w / c.fw; // a k x k block per frame pixel
                    ASSERT_EQ(sx, (x - r.x) / k);
                    ASSERT_EQ(sy, (y - r.y) / k);
                }
                ASSERT_EQ(out.at(x, y), blit_pixel(frame[sy * f.pitch + sx], c.layout, c.fmt))
                    << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh << " at " << x << ","
                    << y;
            }
        // The row padding beyond the window is never written.
        for (int y = 0; y < c.oh; ++y)
            for (int i = c.ow * c.fmt.bytes; i < out.pitch; ++i)
                ASSERT_EQ(out.px[static_cast<std::size_t>(y * out.pitch + i)], 0xA5);

        b.clear_borders(out.px.data(), out.pitch);
        for (int y = 0; y < c.oh; ++y)
            for (int x = 0; x < c.ow; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                if (!inside) {
                    ASSERT_EQ(out.at(x, y), c.fmt.opaque) << "border at " << x << "," << y;
                } else if (x == r.x && y == r.y) {
                    ASSERT_EQ(out.at(x, y), blit_pixel(frame[0], c.layout, c.fmt))
                        << "the picture is kept";
                }
            }
    }
}

TEST(FrameBlitter, EveryPixelValueAsBlitPixelConvertsIt) {
    // All 65,536 values in one 256 x 256 frame, drawn as they are, in each layout and format.
    std::vector<std::uint16_t> frame(256 * 256);
    for (int i = 0; i < 65536; ++i) frame[i] = static_cast<std::uint16_t>(i);
    for (const blit_format& fmt : {xrgb8888, argb8888, abgr8888, rgb565, rgb555}) {
        frame_blitter b; // one for both layouts: the second frame's layout differs
        b.setup(256, 256, 256, 256, fmt, true);
        for (int layout : {0, 1, 0}) {
            frame16 f;
            f.pixels = frame.data();
            f.width = f.height = f.pitch = 256;
            f.layout = layout;
            canvas out(256, 256, fmt.bytes);
            b.draw(f, out.px.data(), out.pitch);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(out.at(i % 256, i / 256),
                          blit_pixel(static_cast<std::uint16_t>(i), layout, fmt))
                    << std::hex << i << " layout " << layout;
        }
    }
}

TEST(FrameBlitter, SetupReportsEachChange) {
    frame_blitter b;
    EXPECT_TRUE(b.setup(640, 480, 1280, 1024, xrgb8888, true));
    EXPECT_FALSE(b.setup(640, 480, 1280, 1024, xrgb8888, true));
    EXPECT_TRUE(b.setup(640, 480, 1280, 960, xrgb8888, true));
    EXPECT_TRUE(b.setup(320, 240, 1280, 960, xrgb8888, true));
    EXPECT_TRUE(b.setup(320, 240, 1280, 960, argb8888, true));
    EXPECT_TRUE(b.setup(320, 240, 1280, 960, argb8888, false));
}

TEST(BlitToFrame, WindowPositionsToFramePixels) {
    const blit_rect twice = {0, 32, 1280, 960}; // 640 x 480 on a 1280 x 1024 screen
    const blit_rect shrunk = {27, 0, 266, 200}; // 640 x 480 in a 320 x 200 window
    const struct {
        blit_rect r;
        int x, y, fx, fy;
    } cases[] = {
        {twice, 0, 32, 0, 0},          {twice, 1, 33, 0, 0},
        {twice, 2, 34, 1, 1},          {twice, 100, 100, 50, 34},
        {twice, 1279, 991, 639, 479},  {twice, 0, 0, 0, 0}, // the bar above: the top row
        {twice, 1279, 1023, 639, 479},                      // the bar below: the bottom row
        {twice, -40, 500, 0, 234}, // outside the window, while a button is held
        {twice, 5000, -7, 639, 0},     {shrunk, 27, 0, 0, 0},
        {shrunk, 292, 199, 637, 477}, // fewer window pixels than frame ones
        {shrunk, 159, 100, 317, 240},  {shrunk, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int fx = -1, fy = -1;
        blit_to_frame(c.r, 640, 480, c.x, c.y, &fx, &fy);
        EXPECT_EQ(fx, c.fx) << c.x << "," << c.y;
        EXPECT_EQ(fy, c.fy) << c.x << "," << c.y;
    }
}

TEST(BlitToFrame, FromFrameLandsOnTheSamePixel) {
    const struct {
        blit_rect r;
        int fw, fh;
    } cases[] = {{{0, 32, 1280, 960}, 640, 480}, {{3, 1, 23, 16}, 7, 5}, {{0, 0, 9, 11}, 7, 5}};
    for (const auto& c : cases)
        for (int fy = 0; fy < c.fh; ++fy)
            for (int fx = 0; fx < c.fw; ++fx) {
                int x, y, bx, by;
                blit_from_frame(c.r, c.fw, c.fh, fx, fy, &x, &y);
                EXPECT_GE(x, c.r.x);
                EXPECT_LT(x, c.r.x + c.r.w);
                blit_to_frame(c.r, c.fw, c.fh, x, y, &bx, &by);
                ASSERT_EQ(bx, fx) << c.fw << "x" << c.fh << " pixel " << fx << "," << fy;
                ASSERT_EQ(by, fy) << c.fw << "x" << c.fh << " pixel " << fx << "," << fy;
            }
}

} // namespace
