// awards/: the awards screen (state 11). A podium of three places under the arena's lights,
// its nulls skaternull, skater2null and skater3null, the player's skater (her bodheadingnull
// branch, moved onto her place by the screen), confetti, the buttons, and the six award
// skaters the screen picks two of. The whole scene loops, so nothing in it flies in: the
// camera and the buttons hold still, the confetti falls in a pattern that repeats.
#include "app/numbers.h"
#include "content/stock/common/mesh.h"
#include "content/stock/competition/award_skaters.h"
#include "content/stock/competition/pieces.h"
#include "content/stock/skater/rig.h"
#include "content/stock/stock.h"
#include "content/writers/text_files.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/competition/ladder.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float cam_y = 48.4f;
constexpr int loop_frames = 60; // the loop's length: two seconds
constexpr int exit_frames = 8;

// The podium: first in the middle, second on the viewer's left, third on the right.
constexpr float podium_x = 5.1f, podium_z = 130, podium_depth = 14, block_w = 22;
struct place_block {
    float x, height, heading; // the skater on it turns a little towards the middle
};
constexpr place_block places[rival_count] = {
    {podium_x, 14, 0}, {podium_x - block_w, 9.5f, -10}, {podium_x + block_w, 6, 10}};

void paint_backdrop(canvas& c) {
    c.vgradient({10, 8, 30}, {40, 22, 66});
    // The stands in the dark, a little light on the faces.
    unsigned s = 21;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xffff) / 65536.0f;
    };
    for (int row = 0; row < 12; ++row) {
        const float y = 150 + row * 18;
        for (float x = 2 + rnd() * 6; x < 640; x += 8 + rnd() * 5)
            c.ellipse(x, y + rnd() * 4, 3, 4, mix({70, 50, 90}, {220, 180, 170}, rnd() * 0.5f),
                      0.6f);
    }
    // Spotlights from the roof on the podium.
    for (int k = 0; k < 4; ++k) {
        const float x = 60 + k * 173;
        c.polygon(
            {{x - 8, 0}, {x + 8, 0}, {380 + (k - 1.5f) * 40, 470}, {300 + (k - 1.5f) * 40, 470}},
            {255, 244, 210}, 0.09f);
    }
    c.vgradient(0, 400, 640, 480, {210, 216, 244}, {150, 150, 210});
    for (int k = 0; k < 40; ++k)
        c.sparkle(rnd() * 640, rnd() * 140, 2 + rnd() * 3, {255, 240, 220}, 0.7f);
    // The heading, with a laurel on either side.
    const char* title = "AWARDS CEREMONY";
    const int px = comp::fit_text(title, comp::serif_bold, 32, 360);
    c.text(title, comp::serif_bold, px, 347, 48, {40, 10, 10}, 0, 0.8f);
    c.text(title, comp::serif_bold, px, 345, 46, {252, 220, 120}, 0);
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 6; ++k) {
            const float a = 0.3f + k * 0.36f;
            c.ellipse(345 + side * (200 + 22 * std::cos(a)), 44 - 22 * std::sin(a) + 10, 7, 3.5f,
                      {220, 180, 70});
        }
}

// A podium block: its face with the place's number, its top and its sides.
void write_block(const std::string& dir, int place, float height) {
    const std::string stem = "podium" + std::to_string(place + 1);
    static constexpr colour medal[3] = {{250, 208, 80}, {214, 220, 232}, {214, 142, 84}};
    canvas f(128, 64, {240, 242, 250});
    f.vgradient({250, 250, 255}, {200, 206, 226});
    f.vgradient(0, 0, 128, 8, medal[place], mix(medal[place], {90, 60, 20}, 0.3f));
    const std::string digit(1, static_cast<char>('1' + place));
    f.ellipse(64, 37, 19, 19, medal[place]);
    f.ellipse(64, 37, 16, 16, mix(medal[place], {255, 255, 255}, 0.35f));
    f.text(digit, comp::bold, 26, 64, 47, {60, 40, 30}, 0);
    f.no_black();
    f.write_tga(dir + "/" + stem + ".tga");

    mesh_builder m;
    const float w = block_w, d = podium_depth;
    surface_desc front;
    front.name = "face";
    front.image = stem + ".tga";
    front.size[0] = w;
    front.size[1] = height;
    front.centre[1] = height / 2;
    front.lumi = 255;
    surface_desc top = front;
    top.name = "top";
    top.image = "podtop.tga";
    top.axis = 2;
    top.size[0] = top.size[1] = top.size[2] = w;
    surface_desc side = front;
    side.name = "side";
    side.image = "podside.tga";
    side.axis = 1;
    side.size[0] = side.size[1] = side.size[2] = d;
    side.centre[1] = height / 2;
    const int fs = m.surface(front), ts = m.surface(top), ss = m.surface(side);
    int p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = m.point(i & 4 ? w / 2 : -w / 2, i & 2 ? height : 0, i & 1 ? d / 2 : -d / 2);
    m.quad(p[0], p[2], p[6], p[4], fs); // the face, towards the camera
    m.quad(p[0], p[1], p[3], p[2], ss);
    m.quad(p[4], p[6], p[7], p[5], ss);
    m.quad(p[2], p[3], p[7], p[6], ts);
    m.quad(p[1], p[5], p[7], p[3], ss);
    m.write(dir + "/" + stem + ".lwo");
}

void write_block_images(const std::string& dir) {
    canvas t(64, 64);
    t.vgradient({190, 30, 50}, {150, 20, 40});
    for (int x = 0; x < 64; x += 4) t.line(x, 0, x, 64, 1, {220, 60, 80}, 0.3f);
    t.no_black();
    t.write_tga(dir + "/podtop.tga");
    canvas s(64, 64);
    s.vgradient({180, 186, 210}, {120, 126, 160});
    s.no_black();
    s.write_tga(dir + "/podside.tga");
}

// Confetti behind the podium: the pattern repeats every period units down, and the body falls
// by one period over the loop, so the loop closes without a jump.
constexpr float confetti_period = 110, confetti_z = 175;
void write_confetti(const std::string& dir) {
    static constexpr colour colours[4] = {
        {250, 210, 80}, {250, 120, 170}, {250, 250, 255}, {110, 180, 250}};
    mesh_builder m;
    int surf[4];
    for (int k = 0; k < 4; ++k) {
        const std::string name = "confetti" + std::to_string(k + 1);
        canvas c(8, 8, colours[k]);
        c.write_tga(dir + "/" + name + ".tga");
        surface_desc sd;
        sd.name = name;
        sd.image = name + ".tga";
        sd.lumi = 255;
        sd.double_sided = true;
        surf[k] = m.surface(sd);
    }
    unsigned s = 77;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xffff) / 65536.0f;
    };
    for (int k = 0; k < 70; ++k) {
        const float x = (rnd() - 0.5f) * 150, y = rnd() * confetti_period, a = rnd() * pi_f;
        const float ca = std::cos(a) * 0.9f, sa = std::sin(a) * 0.9f;
        const int colour_of = k % 4;
        for (int copy = 0; copy < 2; ++copy) {
            const float yy = y + copy * confetti_period;
            int p0 = m.point(x - ca + sa * 0.5f, yy - sa - ca * 0.5f, 0);
            int p1 = m.point(x + ca + sa * 0.5f, yy + sa - ca * 0.5f, 0);
            int p2 = m.point(x + ca - sa * 0.5f, yy + sa + ca * 0.5f, 0);
            int p3 = m.point(x - ca - sa * 0.5f, yy - sa + ca * 0.5f, 0);
            m.quad(p0, p3, p2, p1, surf[colour_of]);
        }
    }
    m.write(dir + "/confetti.lwo");
}

} // namespace

void write_awards(const std::string& out) {
    const std::string dir = out + "/awards";
    const int introend = screen_introend(st_awards);
    const int first = introend - loop_frames, last = introend + exit_frames;

    canvas back(640, 480);
    paint_backdrop(back);
    back.write_tga(dir + "/awards.tga");

    lws_scene s;
    s.firstframe = first;
    s.lastframe = last;
    int entries = 0;

    // The player's skater: the screen moves her bodheadingnull branch onto her place.
    skater_branch(s, entries + 1, {lws_key_at(0, podium_x, comp::floor_y, podium_z + 30)},
                  skater_standing_pose());
    entries += skater_branch_entries;

    write_block_images(dir);
    for (int k = 0; k < rival_count; ++k) {
        const place_block& b = places[k];
        write_block(dir, k, b.height);
        s.items.push_back(lws_object("podium" + std::to_string(k + 1) + ".lwo",
                                     {lws_key_at(0, b.x, comp::floor_y, podium_z)}));
        ++entries;
        lws_item null;
        null.kind = lws_kind::null;
        null.name = podium_nulls[k];
        null.keys = {lws_key_at(0, b.x, comp::floor_y + b.height, podium_z, b.heading)};
        s.items.push_back(null);
        ++entries;
    }

    write_confetti(dir);
    {
        lws_motion_key a = lws_key_at(first, 0, -6.5f, confetti_z);
        lws_motion_key b = lws_key_at(introend, 0, -6.5f - confetti_period, confetti_z);
        a.linear = b.linear = 1;
        s.items.push_back(lws_object("confetti.lwo", {a, b}));
        ++entries;
    }

    // The buttons at the left, outside the snapshot's frame.
    comp::write_rim(dir + "/awrim.tga", {240, 200, 110}, {120, 80, 20});
    const comp::button_look look = {
        {252, 220, 120}, {150, 80, 180}, {60, 20, 100}, {255, 255, 255}, {20, 6, 40}};
    struct button_place {
        const char* object;
        const char* face;
        float sy;
    };
    const button_place buttons[] = {{"butbook.lwo", "Snapshot", 300},
                                    {"butbka.lwo", "Return", 356},
                                    {"butexit.lwo", "Exit Game", 412}};
    const float depth = 100, unit = 1 / comp::pixels_per_unit(depth);
    for (const button_place& b : buttons) {
        const std::string stem(b.object, std::strlen(b.object) - 4);
        comp::button_face(b.face, look).write_tga(dir + "/" + stem + ".tga");
        const comp::texel_rect whole = {256, 64, 0, 0, 256, 64};
        comp::write_plate(dir + "/" + b.object, stem, stem + ".tga", whole, 124 * unit / 256,
                          44 * unit / 64, "awrim.tga");
        s.items.push_back(lws_object(
            b.object, {lws_key_at(0, (72 - 320) * unit, cam_y + (240 - b.sy) * unit, depth)}));
        ++entries;
    }

    // The camera holds still over the loop and drifts back on the way out.
    s.items.push_back(
        comp::camera({lws_key_eased(first, 0, cam_y, 0), lws_key_eased(introend, 0, cam_y, 0),
                      lws_key_eased(last, 0, cam_y + 3, -12)}));
    comp::add_lights(s);
    write_text_file(dir + "/awards.lws", lws_write(s));

    write_award_skaters(dir, first, introend);
}
