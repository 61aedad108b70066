#include "platform/sdl/frame_blit.h"

#include <algorithm>
#include <cstring>

blit_rect blit_fit(int frame_w, int frame_h, int out_w, int out_h, bool whole_steps) {
    blit_rect r;
    if (frame_w <= 0 || frame_h <= 0 || out_w <= 0 || out_h <= 0) return r;
    const int step = std::min(out_w / frame_w, out_h / frame_h);
    if (whole_steps && step >= 1) {
        r.w = frame_w * step;
        r.h = frame_h * step;
    } else if (static_cast<long long>(out_w) * frame_h <= static_cast<long long>(out_h) * frame_w) {
        r.w = out_w; // as wide as the window, bars above and below
        r.h = std::max(1, static_cast<int>(static_cast<long long>(out_w) * frame_h / frame_w));
    } else {
        r.h = out_h;
        r.w = std::max(1, static_cast<int>(static_cast<long long>(out_h) * frame_w / frame_h));
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

namespace {

// Each channel widened to 8 bits by repeating its top bits, then placed.
template <int layout> std::uint32_t convert(std::uint32_t p, const blit_format& fmt) {
    std::uint32_t r, g, b;
    if constexpr (layout == 1) {
        r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        g = g << 2 | g >> 4;
    } else {
        r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
        g = g << 3 | g >> 2;
    }
    r = r << 3 | r >> 2;
    b = b << 3 | b >> 2;
    return (r >> fmt.rloss) << fmt.rshift | (g >> fmt.gloss) << fmt.gshift |
           (b >> fmt.bloss) << fmt.bshift | fmt.opaque;
}

int to_frame(int v, int origin, int size, int frame) {
    if (size <= 0 || frame <= 0) return 0;
    const long long d = v - origin;
    const long long f = d < 0 ? -1 : d * frame / size;
    return static_cast<int>(std::clamp<long long>(f, 0, frame - 1));
}

// The middle of the run of window pixels that to_frame maps to frame pixel f (the nearest
// one where the picture is smaller than the frame and f has none).
int from_frame(int f, int origin, int size, int frame) {
    if (frame <= 0 || size <= 0) return origin;
    const long long first =
        (static_cast<long long>(std::clamp(f, 0, frame - 1)) * size + frame - 1) / frame;
    const long long next =
        ((static_cast<long long>(std::clamp(f, 0, frame - 1)) + 1) * size + frame - 1) / frame;
    const long long last = std::max(first, next - 1);
    return origin + static_cast<int>(std::min<long long>((first + last) / 2, size - 1));
}

} // namespace

void blit_to_frame(const blit_rect& r, int frame_w, int frame_h, int x, int y, int* fx, int* fy) {
    *fx = to_frame(x, r.x, r.w, frame_w);
    *fy = to_frame(y, r.y, r.h, frame_h);
}

void blit_from_frame(const blit_rect& r, int frame_w, int frame_h, int fx, int fy, int* x, int* y) {
    *x = from_frame(fx, r.x, r.w, frame_w);
    *y = from_frame(fy, r.y, r.h, frame_h);
}

std::uint32_t blit_pixel(std::uint16_t p, int layout, const blit_format& fmt) {
    return layout == 1 ? convert<1>(p, fmt) : convert<0>(p, fmt);
}

bool frame_blitter::setup(int frame_w, int frame_h, int out_w, int out_h, const blit_format& fmt,
                          bool whole_steps) {
    if (frame_w == frame_w_ && frame_h == frame_h_ && out_w == out_w_ && out_h == out_h_ &&
        whole_steps == whole_ && std::memcmp(&fmt, &fmt_, sizeof fmt) == 0)
        return false;
    frame_w_ = frame_w, frame_h_ = frame_h, out_w_ = out_w, out_h_ = out_h;
    whole_ = whole_steps;
    fmt_ = fmt;
    tables_layout_ = -1;
    rect_ = blit_fit(frame_w, frame_h, out_w, out_h, whole_steps);
    step_ = rect_.w > 0 && rect_.w % frame_w == 0 && rect_.h == rect_.w / frame_w * frame_h
                ? rect_.w / frame_w
                : 0;
    xmap_.resize(static_cast<std::size_t>(rect_.w));
    for (int x = 0; x < rect_.w; ++x)
        xmap_[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<long long>(x) * frame_w / rect_.w);
    row_.resize(static_cast<std::size_t>(std::max(frame_w, 0)));
    return true;
}

namespace {

// One destination row from a converted frame row: each frame pixel `step` times, or
// through the column map for any other scale.
template <typename T>
void expand_row(T* d, const std::uint32_t* row, int frame_w, int step, const int* xmap, int w) {
    if (step == 1) {
        for (int x = 0; x < frame_w; ++x) d[x] = static_cast<T>(row[x]);
    } else if (step == 2) {
        for (int x = 0; x < frame_w; ++x) d[2 * x] = d[2 * x + 1] = static_cast<T>(row[x]);
    } else if (step > 2) {
        for (int x = 0; x < frame_w; ++x) {
            const T v = static_cast<T>(row[x]);
            for (int k = 0; k < step; ++k) *d++ = v;
        }
    } else {
        for (int x = 0; x < w; ++x) d[x] = static_cast<T>(row[xmap[x]]);
    }
}

} // namespace

// A pixel's two bytes widen independently: the bits that each gives to a channel (green
// takes some of both) never overlap, so the destination pixel is the OR of one table entry
// for the high byte and one for the low byte. Two tables of 256 entries stay in the
// first-level cache, where one of 65,536 would not.
void frame_blitter::make_tables(int layout) {
    for (int i = 0; i < 256; ++i) {
        hi_[i] = blit_pixel(static_cast<std::uint16_t>(i << 8), layout, fmt_);
        lo_[i] = blit_pixel(static_cast<std::uint16_t>(i), layout, fmt_);
    }
    tables_layout_ = layout;
}

void frame_blitter::draw(const frame16& f, std::uint8_t* dst, int pitch) {
    if (!f.pixels || f.width != frame_w_ || f.height != frame_h_ || rect_.w <= 0) return;
    if (f.layout != tables_layout_) make_tables(f.layout);
    // Locals, which the stores into the window cannot be taken to change.
    const int frame_w = frame_w_;
    const std::uint32_t* hi = hi_;
    const std::uint32_t* lo = lo_;
    std::uint32_t* row = row_.data();
    int converted = -1; // the frame row now in row_
    for (int y = 0; y < rect_.h; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * frame_h_ / rect_.h);
        std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(rect_.y + y) * pitch +
                          static_cast<std::ptrdiff_t>(rect_.x) * fmt_.bytes;
        if (step_ == 1 && fmt_.bytes == 4) {
            // As large as the frame: straight into the window, with no row in between.
            const std::uint16_t* src = f.pixels + static_cast<std::ptrdiff_t>(sy) * f.pitch;
            auto* out = reinterpret_cast<std::uint32_t*>(d);
            for (int x = 0; x < frame_w; ++x) out[x] = hi[src[x] >> 8] | lo[src[x] & 255];
            continue;
        }
        if (sy != converted) {
            // Converted once, written to every window row it covers.
            const std::uint16_t* src = f.pixels + static_cast<std::ptrdiff_t>(sy) * f.pitch;
            for (int x = 0; x < frame_w; ++x) row[x] = hi[src[x] >> 8] | lo[src[x] & 255];
            converted = sy;
        }
        if (fmt_.bytes == 4)
            expand_row(reinterpret_cast<std::uint32_t*>(d), row_.data(), frame_w_, step_,
                       xmap_.data(), rect_.w);
        else
            expand_row(reinterpret_cast<std::uint16_t*>(d), row_.data(), frame_w_, step_,
                       xmap_.data(), rect_.w);
    }
}

void frame_blitter::clear_borders(std::uint8_t* dst, int pitch) const {
    const auto black = fmt_.opaque;
    auto fill = [&](int x, int y, int w, int h) {
        for (int j = 0; j < h; ++j) {
            std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(y + j) * pitch +
                              static_cast<std::ptrdiff_t>(x) * fmt_.bytes;
            if (fmt_.bytes == 4)
                std::fill_n(reinterpret_cast<std::uint32_t*>(d), w, black);
            else
                std::fill_n(reinterpret_cast<std::uint16_t*>(d), w,
                            static_cast<std::uint16_t>(black));
        }
    };
    fill(0, 0, out_w_, rect_.y);
    fill(0, rect_.y + rect_.h, out_w_, out_h_ - rect_.y - rect_.h);
    fill(0, rect_.y, rect_.x, rect_.h);
    fill(rect_.x + rect_.w, rect_.y, out_w_ - rect_.x - rect_.w, rect_.h);
}
