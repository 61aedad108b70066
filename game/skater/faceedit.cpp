/*
 * Turns mouse positions, clicks and scans into crop rectangles, face pixels and steps, without
 * touching the scene. A drag runs from crop_drag_target, which gives a handle position, through
 * crop_drag, which changes the rectangle, to crop_handle_place, which lines a handle up with it
 * again. The rectangle then tells face_compose which part of the photograph to scale. State stays
 * with the caller.
 */
#include "game/skater/faceedit.h"

#include "app/messages.h"
#include "app/tunables/skater.h"
#include "platform/scanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// clang-format off
//   model                   hx  hy
constexpr crop_handle handle_table[crop_handle_count] = {
    {"movelefttop.lwo",     -1, -1}, {"movetop.lwo",     0, -1}, {"moverighttop.lwo",     1, -1},
    {"moveleft.lwo",        -1,  0}, {"movecenter.lwo",  0,  0}, {"moveright.lwo",        1,  0},
    {"moveleftbottom.lwo",  -1,  1}, {"movebottom.lwo",  0,  1}, {"moverightbottom.lwo",  1,  1},
};
// clang-format on

int clamp127(int v) {
    return std::clamp(v, 0, 127);
}

// One side of the rectangle dragged to v by a handle on side s (-1 low edge, 1 high edge).
void drag_edge(int& lo, int& hi, int s, int v) {
    // A drag too close to the opposite edge, or past it, stops 16 short of it: with hi 100, v 90
    // gives lo 84.
    if (s < 0) lo = hi - v < crop_min_size ? hi - crop_min_size : v;
    if (s > 0) hi = v - lo < crop_min_size ? lo + crop_min_size : v;
}

// The whole rectangle moved by d along one axis; on an edge it narrows, but never below the
// minimum, which is kept from the side the handle is on.
void drag_both(int& lo, int& hi, int d, int at) {
    lo = clamp127(lo + d);
    hi = clamp127(hi + d);
    // Clamping one edge while the other still moves narrows the rectangle: 0 to 40 moved by -30
    // becomes 0 to 10, and a handle left of the middle then sets hi to 16.
    if (hi - lo >= crop_min_size) return;
    if (at < 64) hi = crop_min_size;
    if (at > 64) lo = 127 - crop_min_size;
}

// One pass of the box resampling: n source samples (stride apart) into m, each output the
// coverage-weighted mean of the samples it spans.
void box_pass(const float* src, int n, int sstride, float* dst, int m, int dstride) {
    // Source samples per output sample: 100 into 64 gives 1.5625, so output 0 takes sample 0 whole
    // and 0.5625 of sample 1.
    const double step = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        const double a = i * step, b = a + step;
        double sum = 0, wsum = 0;
        for (int k = static_cast<int>(a); k < n && k < b; ++k) {
            const double w = std::min<double>(k + 1, b) - std::max<double>(k, a);
            if (w <= 0) continue;
            sum += w * src[k * sstride];
            wsum += w;
        }
        dst[i * dstride] = static_cast<float>(wsum > 0 ? sum / wsum : 0);
    }
}

} // namespace

void crop_handles_reset(crop_handle (&handles)[crop_handle_count]) {
    for (int i = 0; i < crop_handle_count; ++i) {
        handles[i] = handle_table[i];
        handles[i].x = handles[i].hx < 0 ? 0 : handles[i].hx > 0 ? 127 : 64;
        handles[i].y = handles[i].hy < 0 ? 0 : handles[i].hy > 0 ? 127 : 64;
    }
}

void crop_handle_place(const crop_rect& r, crop_handle& h) {
    h.x = h.hx < 0 ? r.x0 : h.hx > 0 ? r.x1 : (r.x0 + r.x1) / 2;
    h.y = h.hy < 0 ? r.y0 : h.hy > 0 ? r.y1 : (r.y0 + r.y1) / 2;
}

void crop_drag_target(float mx640, float my480, int& x, int& y) {
    // The offset from the button centre is scaled to handle units around 64, so a mouse on the
    // centre gives 64, 64.
    const float ox = (mx640 - movebutcentx) * movebutratx;
    const float oy = (my480 - movebutcenty) * movebutraty;
    x = clamp127(static_cast<int>(cropratx * ox + 64));
    y = clamp127(static_cast<int>(cropraty * oy + 64));
}

void crop_drag(crop_rect& r, const crop_handle& h, int x, int y) {
    if (h.hx == 0 && h.hy == 0) {
        // The step is measured from the handle's stored place, so a handle not placed afresh after
        // a drag would apply the same step again.
        drag_both(r.x0, r.x1, x - h.x, x);
        drag_both(r.y0, r.y1, y - h.y, y);
        return;
    }
    // A side of 0 leaves its axis alone, so the top handle changes only y0.
    drag_edge(r.x0, r.x1, h.hx, x);
    drag_edge(r.y0, r.y1, h.hy, y);
}

void face_compose(const std::uint8_t* bgr, int width, int height, const crop_rect& r, bool full,
                  std::uint8_t* face) {
    const int w = width, h = height;
    // A photograph 640 wide with x0 32 and x1 96 starts at 160 and spans 480 - 160 = 320 pixels.
    int sx = w * r.x0 / 128, sy = h * r.y0 / 128;
    int sw = w * r.x1 / 128 - sx, sh = h * r.y1 / 128 - sy;
    // These clamps need a width and height of at least 1; they then leave at least one pixel to
    // read.
    sx = std::clamp(sx, 0, w - 1);
    sy = std::clamp(sy, 0, h - 1);
    sw = std::clamp(sw, 1, w - sx);
    sh = std::clamp(sh, 1, h - sy);
    const std::uint8_t* src = bgr;
    if (!full) {
        for (int j = 0; j < face_size; ++j)
            for (int i = 0; i < face_size; ++i) {
                // Integer division keeps the offset below the span: with sw 320, i 63 gives 315.
                const int px = sx + i * sw / face_size, py = sy + j * sh / face_size;
                std::memcpy(face + (j * face_size + i) * 3,
                            src + (static_cast<std::size_t>(py) * w + px) * 3, 3);
            }
        return;
    }
    // Across: sh rows of sw pixels become sh rows of face_size; then down.
    std::vector<float> in(static_cast<std::size_t>(sw) * sh);
    // Still sh rows high; the second pass reads it by columns, with a stride of face_size.
    std::vector<float> across(static_cast<std::size_t>(face_size) * sh);
    std::vector<float> down(static_cast<std::size_t>(face_size) * face_size);
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i)
                in[static_cast<std::size_t>(j) * sw + i] =
                    src[(static_cast<std::size_t>(sy + j) * w + sx + i) * 3 + c];
        for (int j = 0; j < sh; ++j)
            box_pass(&in[static_cast<std::size_t>(j) * sw], sw, 1,
                     &across[static_cast<std::size_t>(j) * face_size], face_size, 1);
        for (int i = 0; i < face_size; ++i)
            box_pass(&across[static_cast<std::size_t>(i)], sh, face_size, &down[i], face_size,
                     face_size);
        for (int k = 0; k < face_size * face_size; ++k)
            face[k * 3 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(down[k]), 0L, 255L));
    }
}

bool eyedropper_pixel(float mx640, float my480, int dx0, int dx1, int dy0, int dy1, int& px,
                      int& py) {
    // The edges count as inside: for dx0 100 and dx1 227, a mouse at 227 gives 127 * 63 / 127 =
    // 63.
    if (mx640 < dx0 || mx640 > dx1 || my480 < dy0 || my480 > dy1) return false;
    const float fx = dx1 > dx0 ? (mx640 - dx0) * 63.0f / static_cast<float>(dx1 - dx0) : 0;
    const float fy = dy1 > dy0 ? (my480 - dy0) * 63.0f / static_cast<float>(dy1 - dy0) : 0;
    px = std::clamp(static_cast<int>(fx), 0, 63);
    py = std::clamp(static_cast<int>(fy), 0, 63);
    return true;
}

int face_rotation_step(int rot, int dir) {
    const int r = rot + (dir < 0 ? -1 : 1);
    if (r < 0) return 359;
    if (r > 359) return 0;
    return r;
}

int body_type_step(int type, int code) {
    // A remainder of -1 stays negative in C++, so 4 is added: type 0 with code 2 gives -1, then 3.
    return ((type + (code == 2 ? -1 : 1)) % 4 + 4) % 4;
}

void turntable_step(float& heading, float& spin, float framescale) {
    heading -= framescale * spin;
    // The cast cuts off the fraction, so slowing ends once the spin is below 3 either way, and the
    // table keeps turning. At framescale 1 a spin of 30 loses 0.5.
    if (std::abs(static_cast<int>(spin)) > 2) spin -= spin * framescale / 60.0f;
}

face_picture face_from_scan(const scan_picture* pic, int xres, int yres) {
    face_picture out;
    // Compression is tested before depth, so a compressed picture gives the white face whatever
    // its depth.
    if (pic && !pic->rows.empty() && !pic->compressed) {
        if (pic->bits != 24) fatal("Error", "only 24bit scanning is allowed");
        const int stride = scan_row_stride(pic->width, 24);
        if (pic->width <= xres && pic->height <= yres &&
            pic->rows.size() >= static_cast<std::size_t>(stride) * pic->height) {
            out.width = pic->width;
            out.height = pic->height;
            // Row y comes from height - 1 - y to turn the rows over, and only width * 3 bytes are
            // taken, which drops any padding of the stride.
            out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
            for (int y = 0; y < out.height; ++y)
                std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width * 3],
                            &pic->rows[static_cast<std::size_t>(out.height - 1 - y) * stride],
                            static_cast<std::size_t>(out.width) * 3);
            return out;
        }
    }
    out.width = 320;
    out.height = 200;
    out.pixels.assign(static_cast<std::size_t>(320) * 200 * 3, 255);
    return out;
}
