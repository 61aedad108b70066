#pragma once
// Glyphs rendered with FreeType from the DejaVu fonts the build installs.
#include "content/writers/tsp_writer.h"

#include <string>

struct glyph_style {
    const char* font_file; // a DejaVu face below /usr/share/fonts/truetype/dejavu
    int pixel_size;        // FreeType pixel size
    int cell_height;       // every glyph is this tall
    int baseline;          // row of the baseline within the cell
    unsigned char r, g, b; // ink colour
};

// The glyph of one character, anti-aliased against pure black (the transparent colour);
// partly covered pixels never become pure black. min_width pads narrow glyphs.
tsp_sprite render_glyph(const glyph_style& style, unsigned code, int min_width = 1);
// Coverage of the same glyph as grey (255 = full ink), the same size as render_glyph's.
tsp_sprite render_coverage(const glyph_style& style, unsigned code, int min_width = 1);
std::string dejavu_path(const char* file);
