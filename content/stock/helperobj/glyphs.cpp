/*
 * Turns a character into a sprite: a FreeType face renders the glyph to 8-bit coverage in a cell
 * of fixed height, which then becomes either inked BGR pixels or plain grey. Both renderers go
 * through the same coverage step, so equal arguments give sprites that match pixel for pixel. The
 * library and the opened faces are kept for later calls, and failing to open either ends the
 * program.
 */
#include "content/stock/helperobj/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) {
            std::fprintf(stderr, "rinkdata: FreeType cannot start\n");
            std::exit(1);
        }
        return l;
    }();
    return lib;
}

FT_Face face_for(const glyph_style& style) {
    static std::map<std::string, FT_Face> faces;
    std::string path = dejavu_path(style.font_file);
    auto it = faces.find(path);
    if (it == faces.end()) {
        FT_Face f = nullptr;
        if (FT_New_Face(library(), path.c_str(), 0, &f)) {
            std::fprintf(stderr, "rinkdata: cannot read the font %s (package fonts-dejavu-core)\n",
                         path.c_str());
            std::exit(1);
        }
        it = faces.emplace(path, f).first;
    }
    // Styles that share a font file share one cached face, so the size is set on every call;
    // otherwise the previous style's size would stick. Width 0 means the same as the height.
    FT_Set_Pixel_Sizes(it->second, 0, static_cast<FT_UInt>(style.pixel_size));
    return it->second;
}

// Coverage cell of one glyph: width = the glyph's advance.
std::vector<std::uint8_t> coverage(const glyph_style& style, unsigned code, int min_width,
                                   int* width) {
    FT_Face face = face_for(style);
    int w = min_width;
    std::vector<std::uint8_t> cell;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot g = face->glyph;
        // The advance is in 1/64 pixel and adding 32 rounds to the nearest: 544 (8.5 pixels) gives
        // 9.
        w = std::max(min_width, static_cast<int>((g->advance.x + 32) >> 6));
        cell.assign(static_cast<size_t>(w) * style.cell_height, 0);
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                int cx = g->bitmap_left + static_cast<int>(x);
                int cy = style.baseline - g->bitmap_top + static_cast<int>(y);
                // Ink can reach outside the advance or the cell height; unclipped it would land in
                // a neighbouring row or beyond the buffer.
                if (cx < 0 || cx >= w || cy < 0 || cy >= style.cell_height) continue;
                cell[static_cast<size_t>(cy) * w + cx] = bm.buffer[y * bm.pitch + x];
            }
    } else {
        // A glyph that fails to load becomes an empty cell min_width wide.
        cell.assign(static_cast<size_t>(w) * style.cell_height, 0);
    }
    *width = w;
    return cell;
}

} // namespace

std::string dejavu_path(const char* file) {
    return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

tsp_sprite render_glyph(const glyph_style& style, unsigned code, int min_width) {
    tsp_sprite s;
    std::vector<std::uint8_t> cov = coverage(style, code, min_width, &s.width);
    s.height = style.cell_height;
    s.bgr.resize(cov.size() * 3);
    for (size_t i = 0; i < cov.size(); ++i) {
        int a = cov[i];
        if (!a) continue;
        // The floor of 8 keeps faint edges off the transparent black: ink 40 at coverage 20 gives
        // 3, stored as 8.
        auto mix = [&](int c) { return static_cast<std::uint8_t>(std::max(8, c * a / 255)); };
        s.bgr[i * 3 + 0] = mix(style.b);
        s.bgr[i * 3 + 1] = mix(style.g);
        s.bgr[i * 3 + 2] = mix(style.r);
    }
    return s;
}

tsp_sprite render_coverage(const glyph_style& style, unsigned code, int min_width) {
    tsp_sprite s;
    std::vector<std::uint8_t> cov = coverage(style, code, min_width, &s.width);
    s.height = style.cell_height;
    s.bgr.resize(cov.size() * 3);
    // Coverage is copied without that floor, so faint edges keep their exact value.
    for (size_t i = 0; i < cov.size(); ++i)
        s.bgr[i * 3] = s.bgr[i * 3 + 1] = s.bgr[i * 3 + 2] = cov[i];
    return s;
}
