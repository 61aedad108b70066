// license/: the opening splash, a title card (shown 5 s) that fades into a "get ready"
// card. Both are full-screen pictures, copied opaque.
#include "content/stock/common/canvas.h"
#include "content/tools/registry.h"

#include <cmath>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";
constexpr const char* serif = "DejaVuSerif-Bold.ttf";
constexpr const char* plain = "DejaVuSans.ttf";

void night_ice(canvas& c, unsigned seed) {
    c.vgradient({28, 30, 102}, palette::background);
    // The ice: a paler band across the lower third, with a soft reflection.
    c.vgradient(0, 330, 640, 480, {70, 96, 170}, {28, 36, 96});
    c.ellipse(320, 352, 300, 22, {150, 190, 240}, 0.35f);
    for (int k = 0; k < 60; ++k) {
        float x = std::fmod(k * 211.7f + seed, 640.0f), y = std::fmod(k * 67.3f + seed * 3, 320.0f);
        c.sparkle(x, y, 2.5f + k % 5, palette::ice_white, 0.25f + 0.12f * (k % 4));
    }
}

// A skater's arabesque in a few strokes: the card's emblem.
void emblem(canvas& c, float cx, float cy, float s, colour ink) {
    c.ellipse(cx, cy - 40 * s, 7 * s, 7 * s, ink);                        // head
    c.line(cx, cy - 32 * s, cx - 4 * s, cy + 6 * s, 7 * s, ink);           // body
    c.line(cx - 4 * s, cy + 6 * s, cx - 2 * s, cy + 46 * s, 5 * s, ink);   // standing leg
    c.line(cx - 4 * s, cy + 6 * s, cx + 40 * s, cy - 10 * s, 5 * s, ink);  // free leg
    c.line(cx - 1 * s, cy - 26 * s, cx - 34 * s, cy - 36 * s, 3.5f * s, ink); // arms
    c.line(cx - 1 * s, cy - 26 * s, cx + 30 * s, cy - 44 * s, 3.5f * s, ink);
    c.line(cx - 12 * s, cy + 48 * s, cx + 10 * s, cy + 48 * s, 2.5f * s, ink); // blade
    // The skirt's flare.
    c.line(cx - 14 * s, cy + 10 * s, cx + 8 * s, cy + 4 * s, 6 * s, palette::label_pink);
}

void write_license(const std::string& out) {
    const std::string dir = out + "/license";
    canvas a(640, 480);
    night_ice(a, 7);
    a.ring(320, 200, 150, 3, palette::lilac, 0.6f);
    a.ring(320, 200, 140, 1.5f, palette::ice_white, 0.5f);
    emblem(a, 320, 175, 1.6f, palette::ice_white);
    a.text("Calyra Dovan", serif, 58, 322, 402, {10, 8, 40}, 0, 0.8f);
    a.text("Calyra Dovan", serif, 58, 320, 400, palette::ice_white, 0);
    a.text("FIGURE SKATING", bold, 28, 320, 440, palette::label_pink, 0);
    a.text("Rinkside - free software", plain, 13, 320, 468, palette::lilac, 0);
    a.write_tga(dir + "/license.tga");

    canvas b(640, 480);
    night_ice(b, 19);
    b.round_rect(120, 150, 520, 300, 30, palette::name_field, 0.85f);
    b.round_rect(120, 150, 520, 300, 30, palette::label_pink, 0.0f);
    b.ring(320, 225, 0, 0, palette::background, 0);
    b.text("Get ready", serif, 60, 320, 230, palette::ice_white, 0);
    b.text("to take the ice!", bold, 30, 320, 275, palette::label_pink, 0);
    b.sparkle(150, 170, 16, {255, 255, 255});
    b.sparkle(492, 282, 12, palette::ice_white);
    b.write_tga(dir + "/test.tga");
}

rinkdata_writer_reg reg{20, "license", write_license};

} // namespace
