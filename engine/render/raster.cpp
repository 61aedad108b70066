#include "engine/render/raster.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Frame state.
const vec* rverts = nullptr;
const texel* rtexels = nullptr;
const mat* rmats = nullptr;
std::uint16_t* rframe = nullptr;
std::uint16_t* rdepth = nullptr;
int rwidth = 0;
int rheight = 0;
int rpitch = 0;
int rlayout = 1;

// Material state.
int rmode = 0;
const std::uint16_t* rtex = nullptr;
int rlogw = 0;
int rlogh = 0;

constexpr double frac32 = 4294967296.0; // 1.0 as a 32-bit fraction
constexpr int max_logw = 15;

// A double as a 32-bit fraction that wraps at 1.0 (negative values wrap too).
inline std::uint32_t wrap32(double q) {
    if (!std::isfinite(q)) return 0;
    const double f = q - std::floor(q);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(f * frac32));
}

using span_fn = void (*)(std::uint16_t* dst, std::uint16_t* zb, int n, std::uint32_t u,
                         std::uint32_t v, std::uint32_t du, std::uint32_t dv, std::uint32_t z,
                         std::uint32_t dz, const std::uint16_t* tex, int vshift,
                         std::uint16_t mask);

// One span of one mode for one texture width: the texel address is two shifts and an add,
// with the width's shift a constant of the loop.
template <int mode, int logw>
void span(std::uint16_t* dst, std::uint16_t* zb, int n, std::uint32_t u, std::uint32_t v,
          std::uint32_t du, std::uint32_t dv, std::uint32_t z, std::uint32_t dz,
          const std::uint16_t* tex, int vshift, std::uint16_t mask) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t col;
        if constexpr (logw == 0)
            col = 0;
        else
            col = u >> (32 - logw);
        const auto row = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> vshift);
        const std::uint16_t t = tex[(row << logw) + col];
        if constexpr (mode == 3) {
            dst[i] = t;
        } else {
            const auto zn = static_cast<std::uint16_t>(z >> 16);
            if (t != 0 && zn > zb[i]) {
                zb[i] = zn;
                if constexpr (mode == 1)
                    dst[i] = t;
                else
                    dst[i] = static_cast<std::uint16_t>(((t & mask) + (dst[i] & mask)) >> 1);
            }
            z += dz;
        }
        u += du;
        v += dv;
    }
}

template <int mode, std::size_t... w> constexpr auto span_row(std::index_sequence<w...>) {
    return std::array<span_fn, sizeof...(w)>{span<mode, static_cast<int>(w)>...};
}

// Span loops by mode (rows 1..3) and texture width (columns: log2 of the width).
// clang-format off
constexpr std::array<std::array<span_fn, max_logw + 1>, 3> span_table = {
    span_row<1>(std::make_index_sequence<max_logw + 1>()),
    span_row<2>(std::make_index_sequence<max_logw + 1>()),
    span_row<3>(std::make_index_sequence<max_logw + 1>()),
};
// clang-format on

struct corner {
    double x, y;
};

// An edge's x at the centres of successive scan lines, in 32.32 fixed point.
struct edge {
    std::int64_t x;
    std::int64_t step;
};

edge edge_at(const corner& a, const corner& b, int line) {
    const double slope = (b.x - a.x) / (b.y - a.y);
    const double x = a.x + (line + 0.5 - a.y) * slope;
    return {std::llrint(x * frac32), std::llrint(slope * frac32)};
}

// First pixel whose centre is at or right of x: ceil(x - 0.5).
inline int pixel_from(std::int64_t x) {
    return static_cast<int>((x + (std::int64_t{1} << 31) - 1) >> 32);
}

} // namespace

void raster_begin(const vec* verts, const texel* texels, const mat* mats, std::uint16_t* frame,
                  std::uint16_t* depth, int width, int height, int pitch, int layout) {
    if (verts) rverts = verts;
    if (texels) rtexels = texels;
    if (mats) rmats = mats;
    if (frame) rframe = frame;
    if (depth) rdepth = depth;
    if (width) rwidth = width;
    if (height) rheight = height;
    if (pitch) rpitch = pitch;
    // Layout 0 (5-5-5) is a real value, so only an unrecognised one keeps the previous.
    if (layout >= 0) rlayout = layout;
}

void raster_material(int m) {
    const mat& mt = rmats[m];
    rmode = mt.mflags & 3;
    rtex = mt.pixels;
    rlogw = mt.mlogw < 0 ? 0 : (mt.mlogw > max_logw ? max_logw : mt.mlogw);
    rlogh = mt.mlogh < 0 ? 0 : (mt.mlogh > 16 ? 16 : mt.mlogh);
}

void raster_triangle(int i0, int i1, int i2) {
    if (rmode == 0 || !rtex || !rframe || (rmode != 3 && !rdepth)) return;
    const vec& a = rverts[i0];
    const vec& b = rverts[i1];
    const vec& c = rverts[i2];

    // Clockwise on the screen (y down) only; this also refuses zero-area triangles.
    const double s =
        (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
    if (!(s > 0)) return;
    const double k = 1.0 / s;

    // The plane of each interpolated quantity through the three corners.
    const double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y;
    const double e2x = double(c.x) - a.x, e2y = double(c.y) - a.y;
    const texel& ta = rtexels[i0];
    const texel& tb = rtexels[i1];
    const texel& tc = rtexels[i2];
    auto gradients = [&](double qa, double qb, double qc, double& dx, double& dy) {
        const double d1 = qb - qa, d2 = qc - qa;
        dx = (d1 * e2y - d2 * e1y) * k;
        dy = (d2 * e1x - d1 * e2x) * k;
    };
    double dudx, dudy, dvdx, dvdy, dzdx = 0, dzdy = 0;
    gradients(ta.u, tb.u, tc.u, dudx, dudy);
    gradients(ta.v, tb.v, tc.v, dvdx, dvdy);
    if (rmode != 3) gradients(a.z, b.z, c.z, dzdx, dzdy);

    // Sort the corners top first.
    corner p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    if (p[2].y < p[1].y) std::swap(p[1], p[2]);
    if (p[1].y < p[0].y) std::swap(p[0], p[1]);
    // Scan lines: rounded to nearest, halves to even; the bottom line is exclusive.
    const int y0 = static_cast<int>(std::nearbyint(p[0].y));
    const int y1 = static_cast<int>(std::nearbyint(p[1].y));
    const int y2 = static_cast<int>(std::nearbyint(p[2].y));
    if (y2 <= y0) return;
    const bool middle_left =
        (p[2].x - p[0].x) * (p[1].y - p[0].y) - (p[2].y - p[0].y) * (p[1].x - p[0].x) > 0;

    // The frame's bounds as offsets from its centre; input is clipped already, these only
    // keep a stray vertex from writing outside the buffers.
    const int xmin = -(rwidth / 2), xmax = rwidth - rwidth / 2;
    const int ymin = -(rheight / 2), ymax = rheight - rheight / 2;
    std::uint16_t* forigin =
        rframe + static_cast<std::ptrdiff_t>(rheight / 2) * rpitch + rwidth / 2;
    std::uint16_t* zorigin =
        rdepth ? rdepth + static_cast<std::ptrdiff_t>(rheight / 2) * rwidth + rwidth / 2 : nullptr;

    const span_fn fn = span_table[rmode - 1][rlogw];
    const int vshift = 32 - rlogh;
    const std::uint16_t mask = rlayout == 1 ? 0xF7DE : 0x7BDE;
    const auto du = wrap32(dudx), dv = wrap32(dvdx);
    // Depth runs with 16 bits below the stored value: a step rounded to whole depth units
    // would drift along a long span by up to half a unit a pixel, enough for a face to sink
    // behind a surface a few units further back.
    const auto dz = wrap32(dzdx);
    const double ax = a.x, ay = a.y;

    auto fill = [&](int first, int last, edge l, edge r) {
        if (first < ymin) {
            l.x += l.step * (ymin - first);
            r.x += r.step * (ymin - first);
            first = ymin;
        }
        if (last > ymax) last = ymax;
        for (int line = first; line < last; ++line, l.x += l.step, r.x += r.step) {
            int xl = pixel_from(l.x), xr = pixel_from(r.x);
            if (xl < xmin) xl = xmin;
            if (xr > xmax) xr = xmax;
            if (xr <= xl) continue;
            // Plane values at the first pixel's centre.
            const double px = xl + 0.5 - ax, py = line + 0.5 - ay;
            const auto u = wrap32(ta.u + dudx * px + dudy * py);
            const auto v = wrap32(ta.v + dvdx * px + dvdy * py);
            // z' x 65536 rounded to the nearest unit is the value the loop stores.
            std::uint32_t z = 0;
            if (rmode != 3) z = wrap32(a.z + dzdx * px + dzdy * py) + 0x8000u;
            fn(forigin + static_cast<std::ptrdiff_t>(line) * rpitch + xl,
               zorigin ? zorigin + static_cast<std::ptrdiff_t>(line) * rwidth + xl : nullptr,
               xr - xl, u, v, du, dv, z, dz, rtex, vshift, mask);
        }
    };

    const edge longe = y0 < y2 ? edge_at(p[0], p[2], y0) : edge{};
    if (y1 > y0) {
        const edge shorte = edge_at(p[0], p[1], y0);
        if (middle_left)
            fill(y0, y1, shorte, longe);
        else
            fill(y0, y1, longe, shorte);
    }
    if (y2 > y1) {
        edge l2 = longe;
        l2.x += l2.step * (y1 - y0);
        const edge shorte = edge_at(p[1], p[2], y1);
        if (middle_left)
            fill(y1, y2, shorte, l2);
        else
            fill(y1, y2, l2, shorte);
    }
}
