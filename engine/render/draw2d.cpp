/*
 * Software drawing on 16-bit and 24-bit pictures: keyed copies, the dimmed pause frame, conversion
 * to 16 bits and blending. The 16-bit writers clip through clip_to or rect_copy, while blend24
 * relies on its caller for bounds. Only the dimmed frame is kept between calls, until
 * dim_frame_free drops it.
 */
#include "engine/render/draw2d.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/tunables/display.h"

#include <algorithm>
#include <cstddef>

namespace {

// The frame of the moment the pause began, at half brightness, and its size.
std::uint16_t* dimmed = nullptr;
int dimw = 0, dimh = 0;

} // namespace

void blit_key(const std::uint16_t* src, int width, int height, const draw_target& dst, int x, int y,
              std::uint16_t key) {
    const draw_clip c = clip_to(dst, x, y, width, height);
    for (int i = 0; i < c.height; ++i) {
        // Source rows are packed, width pixels apart. With x = -3 the clip skips three source
        // columns and starts at target column 0.
        const std::uint16_t* s = src + static_cast<std::ptrdiff_t>(c.skipy + i) * width + c.skipx;
        std::uint16_t* d = dst.pixels + static_cast<std::ptrdiff_t>(c.y + i) * dst.pitch + c.x;
        for (int j = 0; j < c.width; ++j)
            if (s[j] != key) d[j] = s[j];
    }
}

void dim_frame(std::uint16_t* pixels, int pitch) {
    // The xres x yres frame, as far as the frame really reaches.
    const int w = std::min(xres, frame_width), h = std::min(yres, frame_height);
    if (!pixels || w <= 0 || h <= 0) return;
    // Captured on the first call only; later calls copy the same picture back, so the frame does
    // not get darker with each one.
    if (!dimmed) {
        trace("dimscreen: pitch = %d, xres = %d, yres = %d", pitch, xres, yres);
        dimw = w;
        dimh = h;
        dimmed = static_cast<std::uint16_t*>(
            mem_alloc(static_cast<std::size_t>(dimw) * dimh * sizeof(std::uint16_t)));
        // Clears the bits that the shift moves from one channel into the top of the next. In
        // 5-6-5, 0x0020 shifts to 0x0010, which would be blue; the mask makes it 0 and the test
        // below turns it into 1.
        const std::uint16_t mask = bitmode == 1 ? 0x7BEF : 0x3DEF;
        for (int i = 0; i < dimh; ++i) {
            const std::uint16_t* s = pixels + static_cast<std::ptrdiff_t>(i) * pitch;
            std::uint16_t* d = dimmed + static_cast<std::ptrdiff_t>(i) * dimw;
            for (int j = 0; j < dimw; ++j) {
                auto p = static_cast<std::uint16_t>((s[j] >> 1) & mask);
                // Dimmed pixels must never become the transparent value.
                if (p == 0 && s[j] != 0) p = 1;
                d[j] = p;
            }
        }
    }
    rect_copy({pixels, w, h, pitch}, 0, 0, dimmed, dimw, 0, 0, dimw, dimh);
}

void dim_frame_free() {
    if (dimmed) mem_free(dimmed);
    dimmed = nullptr;
    dimw = dimh = 0;
}

// Replaces a packed BGR picture with a new 16-bit one. The old block is freed, so it must come
// from mem_alloc, and other pointers to it become invalid.
void picture_to16(std::uint8_t** picture, int width, int height, int layout) {
    const std::uint8_t* p = *picture;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    auto* out = static_cast<std::uint16_t*>(mem_alloc(n * sizeof(std::uint16_t)));
    for (std::size_t i = 0; i < n; ++i, p += 3) {
        const int b = p[0], g = p[1], r = p[2];
        out[i] = layout == 1
                     ? static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                     : static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    mem_free(*picture);
    *picture = reinterpret_cast<std::uint8_t*>(out);
}

// Alpha has three bytes per pixel, one weight for each channel. Nothing is clipped, so the
// rectangle must lie inside dst.
void blend24(const std::uint8_t* alpha, const std::uint8_t* colour, std::uint8_t* dst, int x, int y,
             int width, int height, int dstwidth) {
    for (int i = 0; i < height; ++i) {
        std::uint8_t* d = dst + (static_cast<std::ptrdiff_t>(y + i) * dstwidth + x) * 3;
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) * width * 3;
        for (int j = 0; j < width * 3; ++j) {
            const int a = alpha[row + j], s = colour[row + j], dv = d[j];
            // The result stays between the two colours, so the cast cannot wrap: dv = 200, s = 0,
            // a = 128 gives 200 - 100 = 100.
            d[j] = static_cast<std::uint8_t>(dv + (s - dv) * a / 255);
        }
    }
}
