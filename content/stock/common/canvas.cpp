/*
 * Paints shapes and text into a byte buffer, three bytes a pixel, and hands it to the picture
 * writer. Each shape loops over its bounding box cut to the picture, turns a pixel centre's
 * distance from the outline into coverage, and passes that to blend, which mixes the colour over
 * what is there, so paint order matters. Text takes the same path with FreeType's glyph bitmaps as
 * coverage. The font faces are shared by all canvases and kept for the life of the process.
 */
#include "content/stock/common/canvas.h"

#include "content/stock/helperobj/glyphs.h"
#include "content/writers/image_writers.h"
#include "content/writers/text_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

int clamp255(float v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// Opens each font file once and keeps the face by path. The pixel size is set on the shared face
// at every call, so a face fetched earlier changes size when the same file is asked for at another
// one: fetch it again right before use.
FT_Face font_face(const char* file, int px) {
    static FT_Library lib = nullptr;
    static std::map<std::string, FT_Face> faces;
    if (!lib && FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "rinkdata: FreeType cannot start\n");
        std::exit(1);
    }
    std::string path = dejavu_path(file);
    auto it = faces.find(path);
    if (it == faces.end()) {
        FT_Face f = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &f)) {
            std::fprintf(stderr, "rinkdata: cannot read the font %s (package fonts-dejavu-core)\n",
                         path.c_str());
            std::exit(1);
        }
        it = faces.emplace(path, f).first;
    }
    FT_Set_Pixel_Sizes(it->second, 0, static_cast<FT_UInt>(px));
    return it->second;
}

// Coverage of a distance d from an edge (positive inside), one pixel of anti-aliasing.
float edge(float d) {
    // A pixel centre on the edge itself gets 0.5; half a pixel inside gives full coverage and half
    // a pixel outside gives none.
    return std::clamp(d + 0.5f, 0.0f, 1.0f);
}

} // namespace

// t is not limited here: outside 0..1 it extrapolates and only the channels are clamped. From 100
// to 200 at t = 0.25 gives 125.
colour mix(colour a, colour b, float t) {
    return {clamp255(a.r + (b.r - a.r) * t), clamp255(a.g + (b.g - a.g) * t),
            clamp255(a.b + (b.b - a.b) * t)};
}

canvas::canvas(int width, int height, colour c) : w(width), h(height) {
    bgr.resize(static_cast<size_t>(w) * h * 3);
    fill(c);
}

void canvas::set(int x, int y, colour c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &bgr[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = static_cast<std::uint8_t>(c.b);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.r);
}

// Outside coordinates read the nearest border pixel, whereas set ignores them. The canvas must be
// at least 1 x 1 for the clamp to have a valid range.
colour canvas::get(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const std::uint8_t* p = &bgr[(static_cast<size_t>(y) * w + x) * 3];
    return {p[2], p[1], p[0]};
}

void canvas::blend(int x, int y, colour c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    set(x, y, mix(get(x, y), c, std::min(a, 1.0f)));
}

void canvas::fill(colour c) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set(x, y, c);
}

void canvas::vgradient(colour top, colour bottom) {
    vgradient(0, 0, w, h, top, bottom);
}

void canvas::vgradient(int x0, int y0, int x1, int y1, colour top, colour bottom) {
    for (int y = y0; y < y1; ++y) {
        // Dividing by the row count less one makes the last row exactly the bottom colour: for
        // rows 4 to 59, row 59 gives 55 / 55 = 1. A single row takes the top colour, which avoids
        // dividing by zero.
        colour c = mix(top, bottom, y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.0f);
        for (int x = x0; x < x1; ++x) set(x, y, c);
    }
}

void canvas::round_rect(float x0, float y0, float x1, float y1, float r, colour c, float alpha) {
    for (int y = std::max(0, int(y0) - 1); y < std::min(h, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0) - 1); x < std::min(w, int(x1) + 1); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // qx and qy say how far the pixel lies beyond the corner circles' centres. Only when
            // both are positive is it in a corner, measured against the arc; elsewhere the nearest
            // straight side decides.
            float qx = std::max({x0 + r - px, px - (x1 - r), 0.0f});
            float qy = std::max({y0 + r - py, py - (y1 - r), 0.0f});
            float inside;
            if (qx > 0 && qy > 0)
                inside = r - std::sqrt(qx * qx + qy * qy);
            else
                inside = std::min({px - x0, x1 - px, py - y0, y1 - py});
            blend(x, y, c, edge(inside) * alpha);
        }
}

void canvas::ellipse(float cx, float cy, float rx, float ry, colour c, float alpha) {
    for (int y = std::max(0, int(cy - ry) - 1); y < std::min(h, int(cy + ry) + 2); ++y)
        for (int x = std::max(0, int(cx - rx) - 1); x < std::min(w, int(cx + rx) + 2); ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // The scaled distance becomes pixels through the smaller radius. That is exact for a
            // circle only: at the long ends of a 20 x 5 ellipse the edge softens over four pixels.
            // Both radii must be above zero.
            blend(x, y, c, edge((1 - d) * std::min(rx, ry)) * alpha);
        }
}

void canvas::ring(float cx, float cy, float r, float width, colour c, float alpha) {
    for (int y = std::max(0, int(cy - r - width)); y < std::min(h, int(cy + r + width) + 2); ++y)
        for (int x = std::max(0, int(cx - r - width)); x < std::min(w, int(cx + r + width) + 2);
             ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // r is the middle of the band: r = 61 with width 2.5 covers 59.75 to 62.25.
            blend(x, y, c, edge(width / 2 - std::fabs(d - r)) * alpha);
        }
}

void canvas::line(float x0, float y0, float x1, float y1, float width, colour c, float alpha) {
    float minx = std::min(x0, x1) - width, maxx = std::max(x0, x1) + width;
    float miny = std::min(y0, y1) - width, maxy = std::max(y0, y1) + width;
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = std::max(0, int(miny)); y < std::min(h, int(maxy) + 1); ++y)
        for (int x = std::max(0, int(minx)); x < std::min(w, int(maxx) + 1); ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t is the nearest point along the segment. Clamping it gives round ends, and a
            // segment of no length becomes a dot.
            float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float d = std::hypot(px - t * dx, py - t * dy);
            blend(x, y, c, edge(width / 2 - d) * alpha);
        }
}

void canvas::polygon(const std::vector<std::pair<float, float>>& pts, colour c, float alpha) {
    // With no points these limits stay inverted and the loops below never run, so the test never
    // indexes an empty list.
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (const auto& p : pts) {
        minx = std::min(minx, p.first), maxx = std::max(maxx, p.first);
        miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto &a = pts[i], &b = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the result.
            // Comparing with > on both ends skips level edges, so the division is never by zero,
            // and counts a shared corner once.
            if ((a.second > y) != (b.second > y) &&
                x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                in = !in;
        }
        return in;
    };
    for (int y = std::max(0, int(miny)); y < std::min(h, int(maxy) + 1); ++y)
        for (int x = std::max(0, int(minx)); x < std::min(w, int(maxx) + 1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            blend(x, y, c, hits / 16.0f * alpha);
        }
}

void canvas::sparkle(float cx, float cy, float size, colour c, float alpha) {
    for (int y = std::max(0, int(cy - size)); y < std::min(h, int(cy + size) + 2); ++y)
        for (int x = std::max(0, int(cx - size)); x < std::min(w, int(cx + size) + 2); ++x) {
            float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
            // A star whose arms thin out: bright along the axes, a soft core.
            float arm = std::max(0.0f, 1 - (dx * dy) / (0.06f * size * size + 0.5f)) *
                        std::max(0.0f, 1 - (dx + dy) / size);
            // The core keeps the centre solid; the sum with the arms can pass 1, hence the limit
            // below.
            float core = std::max(0.0f, 1 - std::hypot(dx, dy) / (0.3f * size + 0.5f));
            blend(x, y, c, std::min(1.0f, arm + core) * alpha);
        }
}

void canvas::grain(int amp, unsigned seed) {
    unsigned s = seed * 2654435761u + 1;
    for (size_t i = 0; i < bgr.size(); i += 3) {
        s = s * 1103515245u + 12345u;
        // Takes the high bits, as the low bits of such a generator repeat quickly. amp = 3 gives
        // 0..6, less 3, so -3..3. One value serves all three channels, which shifts brightness
        // rather than hue.
        int n = static_cast<int>((s >> 16) % (2 * amp + 1)) - amp;
        for (int k = 0; k < 3; ++k)
            bgr[i + k] = static_cast<std::uint8_t>(clamp255(bgr[i + k] + n));
    }
}

namespace {

// Lays a string out glyph by glyph with kerning; calls fn(pen in 26.6 units) with each
// glyph loaded in the face's slot. Returns the pen's end.
long layout(FT_Face f, const std::string& s, long pen, FT_Int32 load,
            const std::function<void(long)>& fn) {
    // Each byte is looked up as its own character code. A glyph that fails to load is neither
    // drawn nor advanced over.
    FT_UInt prev = 0;
    for (unsigned char ch : s) {
        FT_UInt gi = FT_Get_Char_Index(f, ch);
        if (prev && gi && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        prev = gi;
        if (FT_Load_Glyph(f, gi, load)) continue;
        fn(pen);
        pen += f->glyph->advance.x;
    }
    return pen;
}

} // namespace

int canvas::text_width(const std::string& s, const char* font, int px) {
    long pen = layout(font_face(font, px), s, 0, FT_LOAD_DEFAULT, [](long) {});
    // Adding 32, half of a pixel's 64 units, rounds to nearest: 100 units give 2 pixels.
    return static_cast<int>((pen + 32) >> 6);
}

int canvas::text(const std::string& s, const char* font, int px, float x, float y, colour c,
                 int align, float alpha) {
    int width = text_width(s, font, px);
    float startx = align < 0 ? x : align == 0 ? x - width / 2.0f : x - width;
    FT_Face f = font_face(font, px);
    layout(f, s, std::lround(startx * 64), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT, [&](long pen) {
        FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bm = g->bitmap;
        int ox = static_cast<int>(pen >> 6) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count downwards, so it is
        // subtracted.
        int oy = static_cast<int>(std::lround(y)) - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                blend(ox + static_cast<int>(col), oy + static_cast<int>(row), c,
                      bm.buffer[row * bm.pitch + col] / 255.0f * alpha);
    });
    return width;
}

// Call this before painting areas meant to be transparent, since it lifts those to grey 8 as well.
void canvas::no_black() {
    for (size_t i = 0; i < bgr.size(); i += 3)
        if (!(bgr[i] | bgr[i + 1] | bgr[i + 2])) bgr[i] = bgr[i + 1] = bgr[i + 2] = 8;
}

bool canvas::write_tga(const std::string& path) const {
    write_binary_file(path, tga_write(bgr.data(), w, h, 24, true));
    return true;
}
