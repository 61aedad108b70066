// game/: the free-skating test screen's track (state 18): a long frozen canal through a snowy
// park, marked out in lanes, with lamps and pines along its banks and a banner arch every few
// thousand units. The skater glides along -z for minutes; the camera (mode 1) waits at the side
// of the start and watches her go, so the canal is seen running away into the distance, to
// hills and a winter sky at its far end. A screen scene of its own: world units.
#include "content/stock/rinks/paint.h"
#include "content/stock/rinks/rmesh.h"
#include "content/stock/skater/rig.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include "app/numbers.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr float segment_length = 4000; // one canal object, placed again and again
constexpr int segments = 12;           // from z = +8000 to -40000
constexpr float canal_half = 350, bank_top = 30, bank_edge = 420, field_half = 6500;
constexpr float far_end = 6000 - segment_length * (segments - 0.5f); // where the last one ends
constexpr float backdrop_z = far_end - 4000;

// clang-format off
// Along one segment (z from +2000 to -2000): pines and lamps on each bank.
//                      x      z       size
constexpr float pines[][3] = {
    {-640, 1800, 1.0f}, {-900, 1400, 1.3f}, {610, 1250, 0.9f}, {-600, 700, 1.1f},
    {820, 600, 1.25f},  {-1100, 200, 1.4f}, {650, -100, 1.0f}, {-620, -500, 0.95f},
    {1000, -700, 1.35f}, {-780, -1200, 1.2f}, {600, -1500, 1.05f}, {-1300, -1700, 1.5f},
    {1400, 1700, 1.45f}, {-1500, 900, 1.3f}, {1250, -1300, 1.2f}, {1600, 200, 1.5f},
};
//                      x      z
constexpr float lamps[][2] = {{-398, 1500}, {398, 1000}, {-398, 500}, {398, 0},
                              {-398, -500}, {398, -1000}, {-398, -1500}, {398, -2000}};
// clang-format on

rsurf tiled(const std::string& name, const std::string& image, float period) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.axis = 2;
    s.size[0] = s.size[2] = period;
    return s;
}

// Upright surfaces: the picture across x and up y, repeating.
rsurf upright(const std::string& name, const std::string& image, float w, float h) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.size[0] = w;
    s.size[1] = h;
    return s;
}

// A cone of n sides from radius r at y0 to a point at y1, at (x, z).
void cone(rmesh& m, float x, float z, float r, float y0, float y1, int n, int surf) {
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * pi_f * i / n, a1 = 2 * pi_f * (i + 1) / n;
        const v3 p0 = {x + r * std::cos(a0), y0, z + r * std::sin(a0)};
        const v3 p1 = {x + r * std::cos(a1), y0, z + r * std::sin(a1)};
        const v3 out = {std::cos((a0 + a1) / 2), 0.3f, std::sin((a0 + a1) / 2)};
        m.tri_facing(p0, p1, {x, y1, z}, out, surf);
    }
}

canvas snow(unsigned seed, colour base) {
    canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = tile_noise(static_cast<float>(x), static_cast<float>(y), 256, seed);
            c.set(x, y, mix(base, {170, 190, 225}, 0.35f * (1 - n) * (1 - n)));
        }
    c.grain(3, seed);
    c.no_black();
    return c;
}

canvas trodden_path() {
    canvas c = snow(5, {226, 230, 238});
    // Footprints along the path, two tracks.
    for (int i = 0; i < 24; ++i) {
        const float y = i * 10.67f + 3;
        for (float x : {96.0f + (i % 2) * 14, 160.0f + (i % 2) * 14})
            c.ellipse(x, y, 3.2f, 5, {190, 198, 215}, 0.6f);
    }
    return c;
}

canvas pine() {
    canvas c(64, 128, {30, 80, 52});
    c.vgradient({46, 104, 66}, {18, 58, 38});
    // Snow caught on the boughs.
    for (int row = 0; row < 6; ++row)
        for (int k = 0; k < 5; ++k)
            c.ellipse(k * 13.0f + (row % 2) * 6 + 3, row * 21.0f + 8, 6, 3, {235, 240, 248});
    c.no_black();
    return c;
}

rmesh canal_segment() {
    rmesh m;
    const float z0 = segment_length / 2, z1 = -segment_length / 2;
    const int ice = m.surface(tiled("ice", "canalice.tga", 700));
    const int bank = m.surface(tiled("bank", "snow.tga", 600));
    const int path = m.surface(tiled("path", "path.tga", 280));
    const int field = m.surface(tiled("field", "snow.tga", 900));
    const v3 up = {0, 1, 0};
    // The ice, cut into cells for the software path's affine mapping.
    const int cells = 16;
    for (int k = 0; k < cells; ++k) {
        const float a = z0 + (z1 - z0) * k / cells, b = z0 + (z1 - z0) * (k + 1) / cells;
        for (float x : {-canal_half, 0.0f})
            m.quad({x, 0, a}, {x + canal_half, 0, a}, {x + canal_half, 0, b}, {x, 0, b}, up, ice);
        for (float side : {-1.0f, 1.0f}) {
            // The bank rising from the ice, the path along its top, the park beyond.
            const float s = side;
            m.quad({s * canal_half, 0, a}, {s * bank_edge, bank_top, a},
                   {s * bank_edge, bank_top, b}, {s * canal_half, 0, b}, {-s, 1, 0}, bank);
            m.quad({s * bank_edge, bank_top, a}, {s * 760, bank_top, a}, {s * 760, bank_top, b},
                   {s * bank_edge, bank_top, b}, up, path);
            m.quad({s * 760, bank_top, a}, {s * field_half, bank_top, a},
                   {s * field_half, bank_top, b}, {s * 760, bank_top, b}, up, field);
        }
    }
    // The lanes: red edges, a dashed blue line down the middle.
    const int red = m.surface(tiled("lanered", "lanered.tga", 64));
    const int blue = m.surface(tiled("laneblue", "laneblue.tga", 64));
    for (float x : {-300.0f, 300.0f})
        for (int k = 0; k < cells; ++k) {
            const float a = z0 + (z1 - z0) * k / cells, b = z0 + (z1 - z0) * (k + 1) / cells;
            m.quad({x - 5, 0.5f, a}, {x + 5, 0.5f, a}, {x + 5, 0.5f, b}, {x - 5, 0.5f, b}, up, red);
        }
    for (float z = z0 - 60; z > z1; z -= 250)
        m.quad({-4, 0.5f, z}, {4, 0.5f, z}, {4, 0.5f, z - 120}, {-4, 0.5f, z - 120}, up, blue);
    // The arch over the canal with its banner, both faces.
    const int post = m.surface(tiled("post", "post.tga", 64));
    m.block({-410, bank_top - 30, -8}, {-390, 330, 8}, post, post);
    m.block({390, bank_top - 30, -8}, {410, 330, 8}, post, post);
    m.block({-410, 330, -8}, {410, 340, 8}, post, post);
    rsurf ban = upright("banner", "arch.tga", 780, 60);
    ban.repeat = false;
    ban.centre[1] = 300;
    const int bs = m.surface(ban);
    rsurf back = ban;
    back.name = "bannerback";
    back.size[0] = -780;
    const int bb = m.surface(back);
    m.quad({-390, 270, -9}, {390, 270, -9}, {390, 330, -9}, {-390, 330, -9}, {0, 0, -1}, bs);
    m.quad({-390, 270, 9}, {390, 270, 9}, {390, 330, 9}, {-390, 330, 9}, {0, 0, 1}, bb);
    const int bark = m.surface(tiled("bark", "bark.tga", 64));
    const int needles = m.surface(upright("pine", "pine.tga", 96, 190));
    for (const auto& p : pines) {
        const float x = p[0], z = p[1], k = p[2];
        cone(m, x, z, 9 * k, bank_top, bank_top + 40 * k, 5, bark);
        cone(m, x, z, 70 * k, bank_top + 30 * k, bank_top + 150 * k, 7, needles);
        cone(m, x, z, 52 * k, bank_top + 100 * k, bank_top + 220 * k, 7, needles);
        cone(m, x, z, 32 * k, bank_top + 170 * k, bank_top + 280 * k, 6, needles);
    }
    const int lamp = m.surface(tiled("lamp", "lamp.tga", 40));
    for (const auto& l : lamps) {
        const float x = l[0], z = l[1];
        m.block({x - 3, bank_top, z - 3}, {x + 3, bank_top + 110, z + 3}, post, post);
        m.block({x - 11, bank_top + 110, z - 11}, {x + 11, bank_top + 128, z + 11}, lamp, post);
        m.quad({x - 11, bank_top + 110, z - 11}, {x + 11, bank_top + 110, z - 11},
               {x + 11, bank_top + 110, z + 11}, {x - 11, bank_top + 110, z + 11}, {0, -1, 0},
               lamp);
        // A pool of lamplight on the path.
        m.quad({x - 60, bank_top + 0.5f, z - 60}, {x + 60, bank_top + 0.5f, z - 60},
               {x + 60, bank_top + 0.5f, z + 60}, {x - 60, bank_top + 0.5f, z + 60}, up,
               m.surface([&] {
                   rsurf s = tiled("pool" + std::to_string(static_cast<int>(z)), "pool.tga", 120);
                   s.repeat = false;
                   s.centre[0] = x;
                   s.centre[2] = z;
                   return s;
               }()));
    }
    return m;
}

canvas winter_sky() {
    // A pale winter sky over blue hills and a dark line of forest, the snow at the bottom.
    canvas c(256, 256);
    c.vgradient({120, 160, 214}, {226, 234, 244});
    for (int x = 0; x < 256; ++x) {
        const float far_hill = 150 + 30 * tile_noise(static_cast<float>(x), 0, 256, 41);
        const float wood = 196 + 10 * tile_noise(static_cast<float>(x * 3), 9, 256, 43);
        for (int y = static_cast<int>(far_hill); y < 256; ++y)
            c.set(x, y, mix({170, 186, 212}, {200, 210, 228}, (y - far_hill) / 60));
        for (int y = static_cast<int>(wood); y < 256; ++y) c.set(x, y, {70, 90, 96});
        for (int y = 228; y < 256; ++y) c.set(x, y, {236, 240, 248});
    }
    c.no_black();
    return c;
}

canvas arch_banner() {
    canvas big(1024, 80, {190, 36, 48});
    big.vgradient({214, 52, 62}, {160, 28, 40});
    big.text("WINTER CANAL  -  FREE SKATING", "DejaVuSans-Bold.ttf", 50, 512, 58, {255, 255, 255},
             0);
    for (float x : {40.0f, 984.0f}) big.sparkle(x, 40, 30, {255, 255, 255});
    canvas c = resample(big, 256, 32);
    c.no_black();
    return c;
}

rmesh far_end_scenery() {
    rmesh m;
    const int field = m.surface(tiled("farfield", "snow.tga", 900));
    const v3 up = {0, 1, 0};
    for (float x = -field_half; x < field_half; x += 1300)
        m.quad({x, bank_top, far_end}, {x + 1300, bank_top, far_end},
               {x + 1300, bank_top, backdrop_z}, {x, bank_top, backdrop_z}, up, field);
    rsurf sky = upright("sky", "sky.tga", 26000, 9000);
    sky.repeat = false;
    sky.centre[1] = bank_top - 1300 + 4500;
    const int s = m.surface(sky);
    m.quad({-13000, bank_top - 1300, backdrop_z}, {13000, bank_top - 1300, backdrop_z},
           {13000, bank_top + 7700, backdrop_z}, {-13000, bank_top + 7700, backdrop_z}, {0, 0, 1},
           s);
    return m;
}

} // namespace

void write_track(const std::string& out) {
    const std::string dir = out + "/game";
    std::filesystem::create_directories(dir);
    paint_ice({204, 220, 236}, 23).write_tga(dir + "/canalice.tga");
    snow(3, {244, 247, 252}).write_tga(dir + "/snow.tga");
    trodden_path().write_tga(dir + "/path.tga");
    paint_flat({96, 66, 44}, 16, 6).write_tga(dir + "/bark.tga");
    pine().write_tga(dir + "/pine.tga");
    paint_flat({40, 42, 48}, 16, 2).write_tga(dir + "/post.tga");
    paint_flat({210, 70, 80}, 16, 0).write_tga(dir + "/lanered.tga");
    paint_flat({70, 110, 210}, 16, 0).write_tga(dir + "/laneblue.tga");
    arch_banner().write_tga(dir + "/arch.tga");
    winter_sky().write_tga(dir + "/sky.tga");
    far_end_scenery().write(dir + "/farend.lwo", true);
    paint_flat({255, 236, 180}, 16, 0).write_tga(dir + "/lamp.tga");
    {
        canvas pool(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::min(1.0f, std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32);
                pool.set(x, y, mix({255, 240, 200}, {226, 230, 238}, d * d));
            }
        pool.no_black();
        pool.write_tga(dir + "/pool.tga");
    }
    canal_segment().write(dir + "/canal.lwo", true);

    lws_scene s;
    s.firstframe = 0; // introend 3; the screen skips the introduction
    s.lastframe = 6;
    s.ambient = true;
    s.ambintensity = lws_plain(0.45f);
    skater_branch(s, 1, {lws_key_at(0, 0, 0, 0)}, skater_standing_pose());
    for (int i = 0; i < segments; ++i) {
        lws_item seg;
        seg.kind = lws_kind::object;
        seg.name = "canal.lwo";
        seg.keys = {lws_key_at(0, 0, 0, 6000 - segment_length * i)};
        s.items.push_back(seg);
    }
    lws_item end;
    end.kind = lws_kind::object;
    end.name = "farend.lwo";
    end.keys = {lws_key_at(0, 0, 0, 0)};
    s.items.push_back(end);
    // A low winter sun from the side, and the sky's blue from above.
    lws_item sun;
    sun.kind = lws_kind::light;
    sun.name = "sun";
    sun.keys = {lws_key_at(0, 0, 500, 0, 60, 35, 0)};
    sun.colour[0] = 255, sun.colour[1] = 236, sun.colour[2] = 210;
    sun.intensity = lws_plain(1.0f);
    s.items.push_back(sun);
    lws_item sky;
    sky.kind = lws_kind::light;
    sky.name = "sky";
    sky.keys = {lws_key_at(0, 0, 500, 0, -140, 60, 0)};
    sky.colour[0] = 180, sky.colour[1] = 200, sky.colour[2] = 255;
    sky.intensity = lws_plain(0.5f);
    s.items.push_back(sky);
    write_text_file(dir + "/track.lws", lws_write(s));
}
