// win/: the world champion on the top step of the podium, two rivals beside her, flowers
// in her arms and at her feet, the cameras in the stands flashing. 15 pictures a second; the
// ceremony's own animation (30 frames a second) runs two frames a picture.
#include "app/sound_ids.h"
#include "content/stock/movies/camera_moves.h"
#include "content/stock/movies/movies.h"
#include "content/stock/movies/stage.h"
#include "engine/scene/tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct win_set {
    tree* scene = nullptr;
    tree* champion = nullptr; // her bodheadingnull
    tree* top = nullptr;      // the first place's null
} on;

constexpr int ceremony_loop = 60; // the awards scene's loop, in its frames

// The middle of the flowers' texture cell k (cells of 8 x 8 texels, four a row), as a
// texture position (0..1 across).
float cell_u(int k) {
    return ((k % 4) * 8 + 4.0f) / 32;
}
float cell_v(int k) {
    return ((k / 4) * 8 + 4.0f) / 32;
}

// A bloom: a flat star of petals around a yellow heart, in texture cell (u, v).
void bloom(std::vector<prop_corner>& t, float x, float y, float z, float r, float u, float v,
           float tilt) {
    const int petals = 6;
    for (int i = 0; i < petals; ++i) {
        const float a0 = i * 6.2831853f / petals, a1 = (i + 1) * 6.2831853f / petals;
        const float am = (a0 + a1) / 2;
        auto at = [&](float a, float rr, float lift) {
            return prop_corner{x + std::cos(a) * rr, y + lift + std::sin(a) * rr * tilt,
                               z + std::sin(a) * rr * (1 - tilt), u, v};
        };
        t.push_back(at(a0, r * 0.35f, 0));
        t.push_back(at(am, r, r * 0.2f));
        t.push_back(at(a1, r * 0.35f, 0));
    }
    for (int i = 0; i < petals; ++i) {
        const float a0 = i * 6.2831853f / petals, a1 = (i + 1) * 6.2831853f / petals;
        t.push_back({x, y + r * 0.1f, z, cell_u(7), cell_v(7)});
        t.push_back({x + std::cos(a0) * r * 0.35f, y + std::sin(a0) * r * 0.35f * tilt,
                     z + std::sin(a0) * r * 0.35f * (1 - tilt), cell_u(7), cell_v(7)});
        t.push_back({x + std::cos(a1) * r * 0.35f, y + std::sin(a1) * r * 0.35f * tilt,
                     z + std::sin(a1) * r * 0.35f * (1 - tilt), cell_u(7), cell_v(7)});
    }
}

// The flowers' texture: four petal colours, leaf green, the paper's white and the hearts'
// yellow, each a block of 8 x 8 texels.
std::vector<std::uint8_t> flower_texture() {
    const colour cells[16] = {{230, 40, 70}, {250, 150, 190}, {250, 250, 245}, {190, 90, 220},
                              {40, 140, 50}, {245, 240, 230}, {60, 170, 70},   {250, 210, 40},
                              {230, 40, 70}, {250, 150, 190}, {250, 250, 245}, {190, 90, 220},
                              {40, 140, 50}, {245, 240, 230}, {60, 170, 70},   {250, 210, 40}};
    std::vector<std::uint8_t> bgr(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const colour c = cells[(y / 8) * 4 + x / 8];
            std::uint8_t* p = &bgr[(y * 32 + x) * 3];
            p[0] = static_cast<std::uint8_t>(c.b);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.r);
        }
    return bgr;
}

// The bouquet she holds: a cone of white paper, leaves, and blooms on top, in her
// bodheadingnull's frame (her front is -z), at her chest.
void make_bouquet(tree* holder) {
    std::vector<prop_corner> t;
    const float cx = 0, cy = 25, cz = -8;
    const int sides = 8;
    for (int i = 0; i < sides; ++i) {
        const float a0 = i * 6.2831853f / sides, a1 = (i + 1) * 6.2831853f / sides;
        t.push_back({cx, cy - 9, cz + 2, cell_u(5), cell_v(5)});
        t.push_back(
            {cx + std::cos(a0) * 4.5f, cy + 2, cz + std::sin(a0) * 4.5f - 2, cell_u(5), cell_v(5)});
        t.push_back(
            {cx + std::cos(a1) * 4.5f, cy + 2, cz + std::sin(a1) * 4.5f - 2, cell_u(5), cell_v(5)});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = i * 1.047f;
        t.push_back({cx, cy, cz - 2, cell_u(4), cell_v(4)});
        t.push_back({cx + std::cos(a) * 6, cy + 3, cz - 2 + std::sin(a) * 6, cell_u(6), cell_v(6)});
        t.push_back({cx + std::cos(a + 0.3f) * 5, cy + 4, cz - 2 + std::sin(a + 0.3f) * 5,
                     cell_u(4), cell_v(4)});
    }
    const float spots[7][2] = {{0, 0},         {2.6f, 1},    {-2.6f, 1},   {1.3f, -2.4f},
                               {-1.3f, -2.4f}, {1.2f, 2.6f}, {-1.4f, 2.5f}};
    for (int i = 0; i < 7; ++i)
        bloom(t, cx + spots[i][0], cy + 4 + (i == 0 ? 1.0f : 0.0f), cz - 2 + spots[i][1], 1.9f,
              cell_u(i % 4), cell_v(i % 4), 0.25f);
    stage_prop("bouquet", flower_texture(), t, holder);
}

// Flowers thrown onto the podium's top and the ice in front, in the first place's frame.
void make_strewn(tree* top) {
    std::vector<prop_corner> t;
    unsigned s = 7;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xffff) / 65536.0f;
    };
    for (int i = 0; i < 14; ++i) {
        const float x = (rnd() - 0.5f) * 20, z = -4 - rnd() * 8;
        bloom(t, x, 0.4f, z, 1.2f + rnd() * 0.6f, cell_u(i % 4), cell_v(i % 4), 0.0f);
    }
    for (int i = 0; i < 16; ++i) {
        const float x = (rnd() - 0.5f) * 60, z = -16 - rnd() * 20;
        bloom(t, x, -13.5f, z, 1.4f + rnd() * 0.6f, cell_u(i % 4), cell_v(i % 4), 0.0f);
    }
    stage_prop("strewn flowers", flower_texture(), t, top);
}

void podium_prepare() {
    stage_background(0, 0, 0);
    stage_backdrop("awards", "awards.tga");
    on.scene = stage_load("awards", "awards.lws", true);
    on.scene->pos.y -= 14.5f;
    for (const char* button : {"butbook.lwo", "butbka.lwo", "butexit.lwo"})
        if (tree* b = tree_find(on.scene, button)) b->visible = 0;
    on.top = tree_find(on.scene, "skaternull");
    on.champion = tree_find(on.scene, "bodheadingnull");
    tree_unlink(on.champion);
    linkchildtoparent(on.champion, on.top);
    // The silver and the bronze: the first two of the award skaters.
    tree* second = tree_find(on.scene, "skater2null");
    tree* third = tree_find(on.scene, "skater3null");
    tree* a = stage_load("awards", "awalts2.lws", false);
    tree* b = stage_load("awards", "awalts5.lws", false);
    tree_unlink(a);
    tree_unlink(b);
    linkchildtoparent(a, second);
    linkchildtoparent(b, third);
    make_bouquet(on.champion);
    make_strewn(on.top);
}

// Camera flashes in the stands: a few each picture, where and when a hash of the picture
// says, each a white burst lasting one picture.
void flashes(canvas& pic, int global, float rate) {
    unsigned s = 977u * static_cast<unsigned>(global) + 13;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xffff) / 65536.0f;
    };
    const int n = static_cast<int>(rate * (0.5f + rnd()));
    bool big = false;
    for (int i = 0; i < n; ++i) {
        const float x = rnd() * pic.w, y = pic.h * (0.15f + 0.4f * rnd());
        const float size = 6 + 10 * rnd();
        pic.ellipse(x, y, size, size, {255, 255, 250}, 0.35f);
        pic.ellipse(x, y, size * 0.4f, size * 0.4f, {255, 255, 255}, 0.9f);
        pic.sparkle(x, y, size * 2.2f, {255, 255, 255}, 0.8f);
        big = big || size > 15.5f;
    }
    // Now and then one close by lights the whole picture.
    if (big) wash(pic, {255, 255, 255}, 0.12f);
}

constexpr int wide_pictures = 90, close_pictures = 150;

void ceremony_pose(int global) {
    stage_pose(on.scene, (2 * global) % ceremony_loop);
}

vec champion_middle() {
    const vec p = stage_where(on.champion);
    return {p.x, p.y + 30, p.z, 1};
}

void wide_draw(int local, int global, canvas& pic) {
    const float t = static_cast<float>(local) / wide_pictures;
    ceremony_pose(global);
    vec at = champion_middle();
    at.y -= 14;
    stage_aim(orbit(at, 180 - 12 + 24 * t, 250 - 50 * t, 26), at, 3.2f);
    stage_shoot(pic);
    flashes(pic, global, 2.5f);
    wash(pic, {0, 0, 0}, 1 - ease(t * 5));
}

void close_draw(int local, int global, canvas& pic) {
    const float t = static_cast<float>(local) / close_pictures;
    ceremony_pose(global);
    const vec at = champion_middle();
    stage_aim(orbit(at, 180 + 14 - 20 * t, 120 - 25 * ease(t), 10 - 6 * t), at, 3.2f);
    stage_shoot(pic);
    flashes(pic, global, 3.5f);
    wash(pic, {0, 0, 0}, ease((t - 0.85f) * 6.7f));
}

} // namespace

movie_plan win_movie() {
    movie_plan m;
    m.dir = "win";
    m.video = "win.mpg";
    m.sound = "win.sag";
    m.width = 640;
    m.height = 480;
    m.fps = 15;
    m.limit = 245;
    m.shots = {{wide_pictures, podium_prepare, wide_draw},
               {close_pictures, podium_prepare, close_draw}};
    const double seconds = static_cast<double>(m.pictures()) / m.fps;
    m.soundtrack.tune = "odejoy.mid";
    m.soundtrack.seconds = seconds;
    m.soundtrack.fade_in = 0.3;
    m.soundtrack.fade_out = 2.0;
    // Applause all through, cheers, and the shutters of the cameras.
    for (double at = 0; at < seconds; at += 3.5)
        m.soundtrack.cues.push_back({at, snd_applause, 0.5f});
    m.soundtrack.cues.push_back({0.2, snd_big_cheer_first, 0.6f});
    m.soundtrack.cues.push_back({7.0, snd_big_cheer_last, 0.5f});
    for (int i = 0; i < 12; ++i)
        m.soundtrack.cues.push_back({0.8 + i * 1.27, snd_shutter, 0.25f, (i % 3 - 1) * 4000});
    return m;
}
