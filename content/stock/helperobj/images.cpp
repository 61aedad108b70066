// helperobj/: the menus' full-screen backdrop, the marker texture of nulls, cameras and
// lights (also the ripple test grid), and the particle of blade spray and fountains.
#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/stock/stock.h"

#include <cmath>

namespace {

void write_backdrop(const std::string& dir) {
    canvas c(640, 480);
    c.vgradient({34, 32, 110}, palette::background);
    // Arena lights high up, and a glow over the ice at the bottom.
    for (int k = 0; k < 7; ++k) {
        float x = 50 + k * 90.0f;
        c.ellipse(x, 40, 60, 26, palette::violet, 0.16f);
        c.sparkle(x, 40, 9, palette::ice_white, 0.7f);
    }
    c.ellipse(320, 500, 420, 150, {90, 120, 210}, 0.35f);
    c.ellipse(320, 520, 300, 90, {170, 200, 250}, 0.25f);
    for (int k = 0; k < 50; ++k) {
        float x = std::fmod(k * 131.9f + 17, 640.0f), y = std::fmod(k * 77.1f + 90, 380.0f);
        c.sparkle(x, y, 2 + k % 4, palette::ice_white, 0.2f + 0.1f * (k % 3));
    }
    c.grain(2, 3);
    c.write_tga(dir + "/backdrop.tga");
}

void write_maptest(const std::string& dir) {
    canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            c.set(x, y, ((x / 8) + (y / 8)) % 2 ? palette::ice_blue : palette::violet);
    for (int i = 0; i < 64; ++i) {
        c.set(i, 0, palette::label_pink);
        c.set(0, i, palette::label_pink);
    }
    c.write_tga(dir + "/maptest.tga");
}

// A small luminous drop, double-sided so it shows from every side; translucent ("!").
void write_particle(const std::string& dir) {
    canvas c(32, 32, {0, 0, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float r = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 15.5f;
            if (r < 1) c.set(x, y, mix({255, 255, 255}, {130, 180, 240}, r * r));
        }
    c.write_tga(dir + "/!particle.tga");
    mesh_builder m;
    surface_desc s;
    s.name = "particle";
    s.image = "!particle.tga";
    s.size[0] = s.size[1] = 3;
    s.lumi = 255;
    s.double_sided = true;
    int surf = m.surface(s);
    // Two crossed squares, 3 units across.
    int a = m.point(-1.5f, 1.5f, 0), b = m.point(1.5f, 1.5f, 0), cc = m.point(1.5f, -1.5f, 0),
        d = m.point(-1.5f, -1.5f, 0);
    m.quad(a, b, cc, d, surf);
    int e = m.point(0, 1.5f, -1.5f), f = m.point(0, 1.5f, 1.5f), g = m.point(0, -1.5f, 1.5f),
        h = m.point(0, -1.5f, -1.5f);
    m.quad(e, f, g, h, surf);
    m.write(dir + "/particle.lwo");
}

} // namespace

void write_helperobj_images(const std::string& out) {
    const std::string dir = out + "/helperobj";
    write_backdrop(dir);
    write_maptest(dir);
    write_particle(dir);
}
