// helperobj/: the mouse cursors and the bitmap fonts. The cursors are drawn centred on the
// mouse, so every pointer's hot spot is the middle of its sprite.
#include "content/stock/helperobj/glyphs.h"
#include "content/stock/stock.h"
#include "content/writers/tsp_writer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct pt {
    float x, y;
};
struct rgb {
    unsigned char r, g, b;
};

bool inside(const std::vector<pt>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// Paints a polygon with 4 x 4 supersampling over whatever is there; the edge blends with the
// pixels below (black where nothing is, which is the transparent colour).
void paint(tsp_sprite& s, const std::vector<pt>& poly, rgb c) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(poly, x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            if (!hits) continue;
            std::uint8_t* p = &s.bgr[(static_cast<size_t>(y) * s.width + x) * 3];
            auto mix = [&](std::uint8_t old, int v) {
                return static_cast<std::uint8_t>(old + (v - old) * hits / 16);
            };
            p[0] = mix(p[0], c.b);
            p[1] = mix(p[1], c.g);
            p[2] = mix(p[2], c.r);
        }
    // Nothing painted may end up as the transparent colour by blending.
    for (size_t i = 0; i + 2 < s.bgr.size(); i += 3)
        if (s.bgr[i] | s.bgr[i + 1] | s.bgr[i + 2])
            for (int k = 0; k < 3; ++k)
                if (s.bgr[i + k] < 8) s.bgr[i + k] = 8;
}

std::vector<pt> offset(std::vector<pt> poly, float dx, float dy, float scale = 1.0f) {
    for (pt& p : poly) p = {dx + p.x * scale, dy + p.y * scale};
    return poly;
}

tsp_sprite blank(int w, int h) {
    tsp_sprite s;
    s.width = w;
    s.height = h;
    s.bgr.assign(static_cast<size_t>(w) * h * 3, 0);
    return s;
}

tsp_sprite arrow_cursor() {
    tsp_sprite s = blank(40, 40);
    // The tip sits on the centre pixel (20, 20).
    const std::vector<pt> shape = {{0, 0},   {0, 16},       {4, 12.5f},    {7.5f, 19},
                                   {10, 18}, {6.8f, 11.5f}, {11.5f, 11.5f}};
    paint(s, offset(shape, 20, 20, 1.0f), {24, 20, 70});           // outline
    paint(s, offset(shape, 21.2f, 22.6f, 0.72f), {245, 246, 255}); // ice-white fill
    return s;
}

tsp_sprite eyedropper(rgb drop) {
    tsp_sprite s = blank(40, 40);
    // A pipette leaning up and to the right, its tip on the centre pixel.
    auto along = [](float t, float side) {
        const float k = 0.70710678f;
        return pt{20 + t * k + side * k, 20 - t * k + side * k};
    };
    std::vector<pt> glass = {along(0, 0), along(3, -1.5f), along(12, -1.5f), along(12, 1.5f),
                             along(3, 1.5f)};
    std::vector<pt> liquid = {along(0.8f, 0), along(3, -0.8f), along(8, -0.8f), along(8, 0.8f),
                              along(3, 0.8f)};
    std::vector<pt> bulb = {along(12, -3), along(17, -3), along(19, 0), along(17, 3), along(12, 3)};
    paint(s, glass, {210, 225, 245});
    paint(s, liquid, drop);
    paint(s, bulb, {150, 60, 170});
    return s;
}

void write_cursors(const std::string& dir) {
    std::vector<tsp_sprite> set;
    tsp_sprite arrow = arrow_cursor();
    for (int i = 0; i < 9; ++i) set.push_back(arrow); // unused indices hold the pointer too
    set.push_back(arrow);                             // 9: the pointer
    set.push_back(eyedropper({232, 182, 150}));       // 10: skin colour
    set.push_back(eyedropper({110, 66, 34}));         // 11: hair colour
    tsp_write_file(dir + "/cursor.tsp", set);
}

// ten24.tsp: 128 glyphs of one height. Glyph 0 is a block of the name field's colour (the
// options screen clears with it), 1 the caret, 127 a space.
void write_ten24(const std::string& dir) {
    const glyph_style style = {
        "DejaVuSans-Bold.ttf", 12, 13, 9, 250, 236, 255}; // letters in the top 9 rows
    std::vector<tsp_sprite> set;
    tsp_sprite block = blank(6, style.cell_height);
    for (size_t i = 0; i < block.bgr.size(); i += 3) {
        block.bgr[i] = 77;
        block.bgr[i + 1] = 12;
        block.bgr[i + 2] = 29;
    }
    set.push_back(block);
    tsp_sprite caret = blank(6, style.cell_height);
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 3; ++x) {
            std::uint8_t* p = &caret.bgr[(static_cast<size_t>(y) * caret.width + x) * 3];
            p[0] = 143, p[1] = 89, p[2] = 247; // the label pink
        }
    set.push_back(caret);
    for (unsigned c = 2; c < 32; ++c) set.push_back(blank(1, style.cell_height));
    for (unsigned c = 32; c < 127; ++c) set.push_back(render_glyph(style, c, 3));
    set.push_back(render_glyph(style, ' ', 3));
    tsp_write_file(dir + "/ten24.tsp", set);
}

void write_twelve24(const std::string& dir) {
    const glyph_style style = {"DejaVuSans-Bold.ttf", 20, 24, 19, 255, 244, 250};
    std::vector<tsp_sprite> set;
    for (unsigned c = 0; c < 32; ++c) set.push_back(blank(1, style.cell_height));
    for (unsigned c = 32; c < 128; ++c) set.push_back(render_glyph(style, c < 127 ? c : ' ', 4));
    tsp_write_file(dir + "/twelve24.tsp", set);
}

// num24.tsp and its masks: 0-9 the digits, 10 the point; each mask the size of its digit.
void write_num24(const std::string& dir) {
    const glyph_style style = {"DejaVuSans-Bold.ttf", 24, 24, 21, 40, 30, 110};
    std::vector<tsp_sprite> digits, masks;
    const char chars[] = "0123456789.";
    for (int i = 0; i < 11; ++i) {
        digits.push_back(render_glyph(style, static_cast<unsigned char>(chars[i]), 6));
        masks.push_back(render_coverage(style, static_cast<unsigned char>(chars[i]), 6));
    }
    tsp_write_file(dir + "/num24.tsp", digits);
    tsp_write_file(dir + "/num24a.tsp", masks);
}

} // namespace

void write_helperobj(const std::string& out) {
    const std::string dir = out + "/helperobj";
    write_cursors(dir);
    write_ten24(dir);
    write_twelve24(dir);
    write_num24(dir);
}
