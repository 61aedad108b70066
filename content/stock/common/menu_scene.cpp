#include "content/stock/common/menu_scene.h"

#include "app/numbers.h"
#include "content/stock/common/canvas.h"
#include "content/stock/common/glam.h"
#include "content/stock/common/mesh.h"
#include "content/stock/skater/rig.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";
constexpr float floor_y = 14.5f; // the screens lower their scene by 14.5 onto the shadow plane
constexpr float slab_depth = 0.8f;
// Where the buttons come from and go to, from their places (x right, z away): just off the
// right edge at the start, and a short way out, since the exit lasts a few frames.
constexpr float button_in_x = 56, button_in_z = 40;
constexpr float button_out_x = 20, button_out_z = 10;
// The title drops from this far above and rises half as far on the way out.
constexpr float title_drop = 16;

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line, '\n')) out.push_back(line);
    return out;
}

// The largest size at which every line fits the width.
int fit_size(const std::vector<std::string>& lines, int start, int width) {
    int px = start;
    for (; px > 10; --px) {
        bool ok = true;
        for (const std::string& l : lines) ok = ok && canvas::text_width(l, bold, px) <= width;
        if (ok) break;
    }
    return px;
}

void face_text(canvas& c, const char* text, colour ink, colour shadow, float top, float bottom) {
    std::vector<std::string> lines = lines_of(text);
    int px = fit_size(lines, lines.size() > 1 ? 21 : 28, c.w - 28);
    float lh = px * 1.12f;
    float total = lh * lines.size();
    float y = (top + bottom) / 2 - total / 2 + px * 0.86f;
    for (const std::string& l : lines) {
        c.text(l, bold, px, c.w / 2.0f + 1.5f, y + 1.5f, shadow, 0, 0.8f);
        c.text(l, bold, px, c.w / 2.0f, y, ink, 0);
        y += lh;
    }
}

canvas title_face(const char* text) {
    canvas c(256, 64, {0, 0, 0});
    c.round_rect(2, 6, 254, 58, 18, palette::ice_white);
    c.round_rect(4, 8, 252, 56, 16, {40, 36, 110});
    c.vgradient(6, 10, 250, 30, {70, 70, 160}, {40, 36, 110});
    std::vector<std::string> lines = lines_of(text);
    int px = fit_size(lines, 30, 228);
    float y = 32 + px * 0.36f;
    c.text(text, bold, px, 129, y + 2, {10, 8, 40}, 0, 0.9f);
    c.text(text, bold, px, 128, y, palette::ice_white, 0);
    c.sparkle(20, 18, 9, {255, 255, 255});
    c.sparkle(238, 46, 7, palette::label_pink);
    return c;
}

canvas name_face() {
    canvas c(256, 64, palette::name_field);
    for (int x = 0; x < 256; ++x) {
        c.set(x, 0, palette::label_pink);
        c.set(x, 63, palette::label_pink);
    }
    for (int y = 0; y < 64; ++y) {
        c.set(0, y, palette::label_pink);
        c.set(255, y, palette::label_pink);
    }
    c.text("ENTER YOUR NAME", bold, 13, 28, 17, palette::label_pink, -1);
    // The line the name is typed on: rows 24..37 are the code's, a rule below them.
    c.line(26, 43, 246, 43, 1.5f, palette::lilac, 0.8f);
    c.text("click, type, then press Return", "DejaVuSans.ttf", 10, 28, 56, palette::lilac, -1);
    return c;
}

// The scene's frames: the introduction first..introend, the exit introend + 1..last.
struct menu_timing {
    int first, introend, last;
};

menu_timing timing_of(const menu_screen& m) {
    return {m.introend - menu_intro_frames, m.introend, m.introend + menu_exit_frames};
}

std::vector<lws_motion_key> camera_keys(const menu_screen& m) {
    std::vector<lws_motion_key> keys;
    for (const menu_camera_key& k : m.camera) {
        lws_motion_key key = lws_key_at(m.introend + k.frame, k.x, k.y, k.z, k.heading, k.pitch, 0);
        key.tension = 1; // ease in and out of every key: no overshoot past introend's place
        keys.push_back(key);
    }
    return keys;
}

// The buttons glide in from the right one after another and leave to the right together.
// Each one travels for two thirds of the introduction; their starts spread over the rest,
// so the last settles just before introend. The way out is a short drift over the few
// frames of the exit: the next screen follows at once.
std::vector<lws_motion_key> button_keys(const menu_screen& m, const menu_timing& t,
                                        const menu_button& b, int index, int count) {
    float x = b.x, y = b.y, z = m.button_z;
    const int intro = t.introend - t.first;
    const int travel = std::max(1, intro * 2 / 3);
    const int spread = std::max(0, intro - travel - 1);
    const int start = t.first + spread * index / std::max(1, count - 1);
    const int arrive = std::min(start + travel, t.introend - 1);
    auto key = [&](int f, float dx, float dz) {
        lws_motion_key k = lws_key_at(f, x + dx, y, z + dz);
        k.tension = 1;
        return k;
    };
    std::vector<lws_motion_key> keys;
    if (b.still) {
        for (int f : {t.first, t.introend, t.last}) keys.push_back(key(f, 0, 0));
        return keys;
    }
    if (start > t.first) keys.push_back(key(t.first, button_in_x, button_in_z));
    keys.push_back(key(start, button_in_x, button_in_z));
    keys.push_back(key(arrive, 0, 0));
    keys.push_back(key(t.introend, 0, 0));
    keys.push_back(key(t.last, button_out_x, button_out_z));
    return keys;
}

void write_floor(const std::string& dir) {
    // A disc of ice under the skater, its top at the floor height.
    canvas c(128, 128, {0, 0, 0});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float r = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64;
            if (r > 1) continue;
            colour ice = mix({214, 232, 252}, {120, 150, 220}, r * r);
            float scratch = 0.5f + 0.5f * std::sin((x * 0.9f + y * 0.4f) * 0.35f);
            ice = mix(ice, {240, 248, 255}, 0.15f * scratch * (1 - r));
            c.set(x, y, ice);
        }
    c.ring(64, 64, 61, 2.5f, palette::lilac);
    c.no_black();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (std::hypot(x + 0.5f - 64, y + 0.5f - 64) > 63.5f) c.set(x, y, {0, 0, 0});
    c.write_tga(dir + "/icefloor.tga");

    mesh_builder m;
    surface_desc s;
    s.name = "ice";
    s.image = "icefloor.tga";
    s.axis = 2; // planar on y: u from x, v from z
    s.size[0] = s.size[1] = s.size[2] = 44;
    s.lumi = 0;
    int surf = m.surface(s);
    const int n = 24;
    int centre = m.point(0, 0, 0);
    std::vector<int> rim;
    for (int i = 0; i < n; ++i) {
        float a = i * 2 * pi_f / n;
        rim.push_back(m.point(22 * std::cos(a), 0, 22 * std::sin(a)));
    }
    // Seen from above: clockwise on screen with x right and z away from the viewer.
    for (int i = 0; i < n; ++i) m.tri(centre, rim[(i + 1) % n], rim[i], surf);
    m.write(dir + "/icefloor.lwo");
}

// Drifting snowflakes in front of the backdrop: decoration, hidden at low detail (lod.txt).
void write_flakes(const std::string& dir) {
    canvas c(32, 32, {0, 0, 0});
    for (int k = 0; k < 6; ++k) {
        float a = k * pi_f / 3;
        c.line(16, 16, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a), 2.0f, palette::ice_white);
    }
    c.ellipse(16, 16, 3, 3, {255, 255, 255});
    // Dim edge pixels would draw a dark fringe: they become the transparent key.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            colour p = c.get(x, y);
            if (std::max({p.r, p.g, p.b}) < 110) c.set(x, y, {0, 0, 0});
        }
    c.write_tga(dir + "/flake.tga");
    mesh_builder m;
    static constexpr float where[][3] = {{-52, 70, 210}, {60, 74, 230}, {-70, 20, 240},
                                         {70, 16, 220},  {-6, 76, 250}, {40, 50, 260}};
    int i = 0;
    for (const auto& p : where) {
        float s = 2.2f + (i++ % 3) * 0.8f;
        surface_desc f;
        f.image = "flake.tga";
        f.lumi = 200;
        f.size[0] = f.size[1] = 2 * s;
        f.centre[0] = p[0], f.centre[1] = p[1], f.centre[2] = p[2];
        f.name = "flake" + std::to_string(i);
        int surf = m.surface(f);
        int a = m.point(p[0] - s, p[1] + s, p[2]), b = m.point(p[0] + s, p[1] + s, p[2]);
        int cc = m.point(p[0] + s, p[1] - s, p[2]), d = m.point(p[0] - s, p[1] - s, p[2]);
        m.quad(a, b, cc, d, surf);
    }
    m.write(dir + "/flakes.lwo");
}

} // namespace

void write_slab(const std::string& path, const std::string& image, const std::string& material,
                float w, float h) {
    mesh_builder m;
    surface_desc face;
    face.name = material;
    face.image = image;
    face.size[0] = w;
    face.size[1] = h;
    face.lumi = 255;
    int fs = m.surface(face);
    surface_desc rim;
    rim.name = "rim";
    rim.image = "butrim.tga";
    rim.size[0] = w;
    rim.size[1] = h;
    rim.lumi = 255;
    int rs = m.surface(rim);
    // The face is a quad whose corners are cut round by the colour key; the slab behind
    // it is inset so that its sides never show past those corners. The face is the slab's
    // only front: a second front a hair behind it would fight the face for the depth
    // buffer, and the slab's rim would show through the text.
    int a = m.point(-w / 2, h / 2, 0), b = m.point(w / 2, h / 2, 0), c = m.point(w / 2, -h / 2, 0),
        d = m.point(-w / 2, -h / 2, 0);
    m.quad(a, b, c, d, fs);
    float in = h * 0.12f;
    m.box(-w / 2 + in, -h / 2 + in, 0.05f, w / 2 - in, h / 2 - in, slab_depth, 0, rs);
    m.write(path);
}

void write_rim(const std::string& dir) {
    canvas c(16, 16);
    c.vgradient({150, 110, 220}, {58, 30, 120});
    c.write_tga(dir + "/butrim.tga");
}

// The face of a button, 256 x 64: a rounded frame, a glossy body, the text.
canvas button_face(const char* text) {
    canvas c(256, 64, {0, 0, 0});
    // Frame, body, a glossy top half, then the text.
    c.round_rect(1, 1, 255, 63, 16, {236, 232, 255});
    c.round_rect(4, 4, 252, 60, 13, {70, 40, 150});
    canvas body(256, 64);
    body.vgradient(4, 4, 252, 60, {150, 122, 230}, {64, 36, 140});
    for (int y = 4; y < 60; ++y)
        for (int x = 4; x < 252; ++x) {
            colour under = c.get(x, y);
            if (under.r == 70 && under.g == 40 && under.b == 150) c.set(x, y, body.get(x, y));
        }
    c.round_rect(10, 7, 246, 30, 11, {255, 255, 255}, 0.16f);
    face_text(c, text, {255, 255, 255}, {30, 10, 70}, 4, 60);
    return c;
}

void write_menu_screen(const std::string& outdir, const menu_screen& m) {
    const std::string dir = outdir + "/" + m.dir;
    const menu_timing t = timing_of(m);
    lws_scene s;
    s.firstframe = t.first;
    s.lastframe = t.last;
    s.ambient = true;
    s.ambcolour[0] = 225, s.ambcolour[1] = 230, s.ambcolour[2] = 255;
    s.ambintensity = lws_plain(0.4f);
    int entries = 0; // ParentObject numbering: objects, nulls, cameras and lights

    if (m.skater) {
        lws_motion_key k = lws_key_at(0, m.skater_x, floor_y, m.skater_z, m.skater_heading);
        skater_branch(s, entries + 1, {k}, skater_standing_pose());
        entries += skater_branch_entries;
        s.items.push_back(
            lws_object("icefloor.lwo", {lws_key_at(0, m.skater_x, floor_y - 0.05f, m.skater_z)}));
        ++entries;
        write_floor(dir);
    }

    if (m.glam) {
        write_glam(dir, m.glam_side);
        lws_motion_key a = lws_key_at(t.first, m.glam_x, m.glam_y, m.glam_z, 0, 0, -30);
        lws_motion_key b = lws_key_at(m.introend, m.glam_x, m.glam_y, m.glam_z);
        a.tension = b.tension = 1;
        a.v[6] = a.v[7] = a.v[8] = 0.2f;
        s.items.push_back(lws_object("glamseq.lwo", {a, b}));
        ++entries;
    }

    if (m.title) {
        write_slab(dir + "/title.lwo", "title.tga", "title", m.title_w, m.title_h);
        title_face(m.title).write_tga(dir + "/title.tga");
        lws_motion_key a = lws_key_at(t.first, m.title_x, m.title_y + title_drop, m.button_z);
        lws_motion_key b =
            lws_key_at(t.first + (t.introend - t.first) * 2 / 3, m.title_x, m.title_y, m.button_z);
        lws_motion_key c = lws_key_at(m.introend, m.title_x, m.title_y, m.button_z);
        lws_motion_key d = lws_key_at(t.last, m.title_x, m.title_y + title_drop / 2, m.button_z);
        a.tension = b.tension = c.tension = d.tension = 1;
        s.items.push_back(lws_object("title.lwo", {a, b, c, d}));
        ++entries;
    }

    write_flakes(dir);
    {
        lws_motion_key a = lws_key_at(t.first, 0, 0, 0);
        lws_motion_key b = lws_key_at(t.last, 0, -6, 0, 0, 0, 0);
        s.items.push_back(lws_object("flakes.lwo", {a, b}));
        ++entries;
    }

    write_rim(dir);
    int count = static_cast<int>(m.buttons.size());
    for (int i = 0; i < count; ++i) {
        const menu_button& b = m.buttons[i];
        std::string stem(b.object, std::strlen(b.object) - 4);
        if (!std::strcmp(b.object, name_field_object)) {
            write_slab(dir + "/" + b.object, "entername.tga", "surf_entername", b.w, b.h);
            name_face().write_tga(dir + "/entername.tga");
        } else {
            write_slab(dir + "/" + b.object, stem + ".tga", stem, b.w, b.h);
            button_face(b.face).write_tga(dir + "/" + stem + ".tga");
        }
        s.items.push_back(lws_object(b.object, button_keys(m, t, b, i, count)));
        ++entries;
    }
    for (const lws_item& it : m.extras) {
        s.items.push_back(it);
        ++entries;
    }

    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.keys = camera_keys(m);
    cam.zoom = lws_plain(m.zoom);
    s.items.push_back(cam);
    ++entries;

    lws_item key;
    key.kind = lws_kind::light;
    key.name = "key light";
    key.keys = {lws_key_at(0, -40, 160, -60, 20, 72, 0)};
    key.colour[0] = 255, key.colour[1] = 246, key.colour[2] = 250;
    key.intensity = lws_plain(1.0f);
    s.items.push_back(key);
    lws_item fill;
    fill.kind = lws_kind::light;
    fill.name = "fill light";
    fill.keys = {lws_key_at(0, 80, 40, -40, -50, 12, 0)};
    fill.colour[0] = 170, fill.colour[1] = 190, fill.colour[2] = 255;
    fill.intensity = lws_plain(0.6f);
    s.items.push_back(fill);
    s.items.push_back(skater_front_light());

    write_text_file(dir + "/" + m.scene, lws_write(s));
}

lws_item skater_front_light() {
    lws_item front;
    front.kind = lws_kind::light;
    front.name = "front light";
    front.keys = {lws_key_at(0, 0, 60, -200, 0, 12, 0)};
    front.colour[0] = 255, front.colour[1] = 240, front.colour[2] = 230;
    front.intensity = lws_plain(0.5f);
    return front;
}
