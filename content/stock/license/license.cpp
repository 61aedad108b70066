// license/: the opening splash, a title card (shown 5 s) that fades into a "get ready"
// card. Both are full-screen pictures, copied opaque.
#include "content/stock/common/canvas.h"
#include "content/stock/stock.h"

#include <cmath>
#include <utility>
#include <vector>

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

// A skater's arabesque as a silhouette: the card's emblem. Units of s pixels around
// (cx, cy); she glides to the right on her left blade.
void emblem(canvas& c, float cx, float cy, float s, colour ink) {
    auto poly = [&](std::vector<std::pair<float, float>> pts, colour col) {
        for (auto& p : pts) p = {cx + p.first * s, cy + p.second * s};
        c.polygon(pts, col);
    };
    auto stroke = [&](float x0, float y0, float x1, float y1, float w, colour col) {
        c.line(cx + x0 * s, cy + y0 * s, cx + x1 * s, cy + y1 * s, w * s, col);
    };
    poly({{-3, 8}, {3, 8}, {1.2f, 49}, {-2.4f, 49}}, ink);         // standing leg
    poly({{-3.6f, 47}, {1.6f, 47}, {4.5f, 53}, {-4.2f, 53}}, ink); // boot
    stroke(-9, 56.5f, 7, 56.5f, 1.3f, ink);                        // blade
    stroke(7, 56.5f, 9, 54.5f, 1.3f, ink);
    poly({{-2, 5}, {2, 12}, {-44, 1}, {-46, -4}}, ink);           // free leg
    poly({{-46, -6}, {-42, -3}, {-47, 2}, {-51, -1}}, ink);       // its boot
    poly({{-4, 10}, {5, 11}, {16, -19}, {9, -25}}, ink);          // body
    c.ellipse(cx + 17 * s, cy - 31 * s, 5.6f * s, 6.2f * s, ink); // head
    c.ellipse(cx + 12 * s, cy - 36 * s, 3 * s, 3 * s, ink);       // bun
    stroke(13, -21, 44, -37, 2.6f, ink);                          // arms
    stroke(11, -21, -22, -30, 2.6f, ink);
    poly({{-7, 1}, {8, 4}, {15, 16}, {4, 21}, {-9, 18}, {-15, 13}}, palette::label_pink); // skirt
}

} // namespace

void write_license(const std::string& out) {
    const std::string dir = out + "/license";
    canvas a(640, 480);
    night_ice(a, 7);
    a.ring(320, 200, 150, 3, palette::lilac, 0.6f);
    a.ring(320, 200, 140, 1.5f, palette::ice_white, 0.5f);
    emblem(a, 322, 172, 2.0f, palette::ice_white);
    a.text("Calyra Dovan", serif, 58, 322, 402, {10, 8, 40}, 0, 0.8f);
    a.text("Calyra Dovan", serif, 58, 320, 400, palette::ice_white, 0);
    a.text("FIGURE SKATING", bold, 28, 320, 440, palette::label_pink, 0);
    a.text("Rinkside - free software", plain, 13, 320, 468, palette::lilac, 0);
    a.write_tga(dir + "/license.tga");

    canvas b(640, 480);
    night_ice(b, 19);
    b.round_rect(120, 150, 520, 300, 30, palette::name_field, 0.85f);
    b.text("Get ready", serif, 60, 320, 230, palette::ice_white, 0);
    b.text("to take the ice!", bold, 30, 320, 275, palette::label_pink, 0);
    b.sparkle(150, 170, 16, {255, 255, 255});
    b.sparkle(492, 282, 12, palette::ice_white);
    b.write_tga(dir + "/test.tga");
}
