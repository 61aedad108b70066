// powerbar/: the performance's heads-up display (state 9), loaded under the code's camera
// (zoom 5) with its root scaled 0.64 in x and y. Everything sits about 40 units in front of
// the camera, where the view reaches x +-16.7 and y +-12.5 in the scene's own units (one unit
// is 19.2 pixels at 640 x 480).
//
// The timing scale runs along the bottom from x -10 (the end of the backswing) to 4.6 (the
// end of the scale), the needle's units, with the rest position at -2.6. The sweet spot's
// geometry spans x -21.48 ... -15.72 keyed at x 43.65: with the code's offset
// 0.25 - 0.465 diff and scale factor 2.5 - 0.025 diff it is centred on -2.6 and exactly as wide
// as a clean landing, 0.072 (100 - diff) either side, for every difficulty.
#include "content/stock/common/canvas.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/common/mesh.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";

// The scale, in the needle's units, and the bar's band.
constexpr float scale_left = -10.0f, scale_right = 4.6f, rest = -2.6f;
constexpr float bar_y = -10.0f, bar_half = 0.9f;
constexpr float hud_z = 40.0f;

// The needle position of a percent, left (-1) or right (1) of the rest position.
float at_percent(int percent, int side) {
    return rest + side * 0.072f * static_cast<float>(100 - percent);
}

// A flat quad facing the camera, (x0, y0) to (x1, y1), its image mapped over it exactly.
void write_quad(const std::string& path, const std::string& material, const std::string& image,
                float x0, float y0, float x1, float y1) {
    mesh_builder m;
    surface_desc s;
    s.name = material;
    s.image = image;
    s.size[0] = x1 - x0;
    s.size[1] = y1 - y0;
    s.centre[0] = (x0 + x1) / 2;
    s.centre[1] = (y0 + y1) / 2;
    s.lumi = 255;
    int surf = m.surface(s);
    int a = m.point(x0, y1, 0), b = m.point(x1, y1, 0), c = m.point(x1, y0, 0),
        d = m.point(x0, y0, 0);
    m.quad(a, b, c, d, surf);
    m.write(path);
}

// The panel behind the scale, with its caption.
void write_panel(const std::string& dir) {
    canvas c(256, 64, {0, 0, 0});
    c.round_rect(1, 1, 255, 63, 14, {180, 170, 240});
    c.round_rect(3, 3, 253, 61, 12, {28, 20, 74});
    c.vgradient(5, 5, 251, 30, {60, 48, 130}, {28, 20, 74});
    c.text("TIMING", bold, 11, 12, 15, palette::ice_white, -1);
    c.text("SPACE", bold, 9, 244, 15, palette::lilac, 1);
    c.no_black();
    // Cut the rounded corners with the transparent colour.
    canvas mask(256, 64, {0, 0, 0});
    mask.round_rect(1, 1, 255, 63, 14, {255, 255, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            if (mask.get(x, y).r < 128) c.set(x, y, {0, 0, 0});
    c.write_tga(dir + "/meterbox.tga");
    write_quad(dir + "/meterbox.lwo", "meterbox", "meterbox.tga", -11.2f, -12.3f, 5.8f, -6.9f);
}

// The scale: a cool wind-up stretch left of -6 (a press there does not stop the needle), a
// warm run from there to the end, ticks every ten percent either side of the rest position.
void write_bar(const std::string& dir) {
    const int w = 256, h = 32;
    canvas c(w, h, {0, 0, 0});
    auto px = [&](float pos) { return (pos - scale_left) / (scale_right - scale_left) * w; };
    for (int x = 0; x < w; ++x) {
        float pos = scale_left + (x + 0.5f) / w * (scale_right - scale_left);
        colour col;
        if (pos < -6.0f) {
            col = mix({70, 90, 150}, {110, 130, 190}, (pos - scale_left) / 4.0f);
        } else {
            float t = (pos + 6.0f) / (scale_right + 6.0f);
            col = t < 0.5f ? mix({238, 170, 70}, {250, 220, 120}, t * 2)
                           : mix({250, 220, 120}, {225, 60, 70}, (t - 0.5f) * 2);
        }
        for (int y = 3; y < h - 3; ++y) {
            float shade = 1.0f - 0.35f * std::fabs((y - h / 2.0f) / (h / 2.0f));
            c.set(x, y,
                  {static_cast<int>(col.r * shade), static_cast<int>(col.g * shade),
                   static_cast<int>(col.b * shade)});
        }
    }
    // The frame.
    for (int x = 0; x < w; ++x) {
        c.set(x, 2, palette::ice_white);
        c.set(x, h - 3, palette::ice_white);
    }
    for (int y = 2; y < h - 2; ++y) {
        c.set(0, y, palette::ice_white);
        c.set(w - 1, y, palette::ice_white);
    }
    // Ticks: every ten percent, and a long one at the rest position.
    for (int p = 0; p <= 90; p += 10)
        for (int side = -1; side <= 1; side += 2) {
            float x = px(at_percent(p, side));
            if (x < 1 || x > w - 2) continue;
            c.line(x, 3, x, 9, 1.2f, {40, 30, 80}, 0.7f);
            c.line(x, h - 10, x, h - 3, 1.2f, {40, 30, 80}, 0.7f);
        }
    c.line(px(rest), 1, px(rest), h - 1, 2.0f, palette::ink);
    c.line(px(-6.0f), 3, px(-6.0f), h - 3, 1.5f, palette::ice_white, 0.8f);
    c.no_black();
    c.write_tga(dir + "/meterbar.tga");
    write_quad(dir + "/meterbar.lwo", "meterbar", "meterbar.tga", scale_left, bar_y - bar_half,
               scale_right, bar_y + bar_half);
}

// The sweet spot: a glowing band, bright in the middle, soft at its ends.
void write_sweetspot(const std::string& dir) {
    const int w = 64, h = 32;
    canvas c(w, h, {0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = std::fabs((x + 0.5f) / w * 2 - 1), v = std::fabs((y + 0.5f) / h * 2 - 1);
            if (v > 0.92f) continue;
            colour col = mix({250, 255, 210}, {90, 220, 140}, u * u);
            if (u > 0.9f) col = mix(col, {40, 150, 90}, (u - 0.9f) * 10);
            c.set(x, y, col);
        }
    c.line(w / 2.0f, 0, w / 2.0f, h, 1.0f, {255, 255, 255});
    c.no_black();
    c.write_tga(dir + "/sweetspt.tga");
    // Centre -18.6, width 5.76: see the file's comment.
    write_quad(dir + "/sweetspt.lwo", "sweetspt", "sweetspt.tga", -21.48f, -0.7f, -15.72f, 0.7f);
}

// The needle: a pointer above the scale and a hairline through it.
void write_needle(const std::string& dir) {
    const int w = 32, h = 64;
    canvas c(w, h, {0, 0, 0});
    c.line(w / 2.0f, 14, w / 2.0f, h - 2, 3.0f, palette::ice_white);
    c.line(w / 2.0f, 14, w / 2.0f, h - 2, 1.2f, palette::label_pink);
    c.polygon({{2, 1}, {30, 1}, {16, 17}}, palette::ice_white);
    c.polygon({{6, 3}, {26, 3}, {16, 14}}, palette::label_pink);
    c.write_tga(dir + "/needle.tga");
    write_quad(dir + "/needle.lwo", "needle", "needle.tga", -0.45f, -1.6f, 0.45f, 2.0f);
}

// The dim fringe that anti-aliasing leaves against the transparent black would show as a dark
// outline: it becomes transparent too. Nothing of the faces themselves is that dark.
void key_fringe(canvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            colour p = c.get(x, y);
            if (std::max(p.r, std::max(p.g, p.b)) < 100) c.set(x, y, {0, 0, 0});
        }
}

// Pause: a round medallion, a snowflake behind the two bars.
canvas pause_face() {
    canvas c(64, 64, {0, 0, 0});
    c.ellipse(32, 32, 31, 31, palette::ice_white);
    c.ellipse(32, 32, 28, 28, {70, 40, 150});
    for (int k = 0; k < 6; ++k) {
        float a = k * 3.14159265f / 3;
        c.line(32, 32, 32 + 24 * std::cos(a), 32 + 24 * std::sin(a), 2.0f, {130, 100, 210});
    }
    c.round_rect(20, 18, 29, 46, 2, palette::ice_white);
    c.round_rect(35, 18, 44, 46, 2, palette::ice_white);
    key_fringe(c);
    return c;
}

// Change Camera Angle: a camera on a round-cornered plate, with a turning arrow.
canvas camera_face() {
    canvas c(64, 64, {0, 0, 0});
    c.round_rect(1, 1, 63, 63, 12, palette::ice_white);
    c.round_rect(4, 4, 60, 60, 10, {70, 40, 150});
    c.round_rect(13, 24, 47, 46, 4, palette::ice_white);
    c.round_rect(22, 19, 34, 26, 2, palette::ice_white);
    c.ellipse(30, 35, 7.5f, 7.5f, {70, 40, 150});
    c.ellipse(30, 35, 4.5f, 4.5f, palette::ice_blue);
    c.polygon({{47, 31}, {56, 35}, {47, 39}}, palette::label_pink);
    c.ring(32, 35, 22, 2.0f, palette::label_pink, 0.8f);
    key_fringe(c);
    return c;
}

lws_item at(const char* name, float x, float y, float z) {
    lws_item it;
    it.kind = lws_kind::object;
    it.name = name;
    it.keys = {lws_key_at(0, x, y, z)};
    return it;
}

} // namespace

void write_powerbar(const std::string& out) {
    const std::string dir = out + "/powerbar";
    write_panel(dir);
    write_bar(dir);
    write_sweetspot(dir);
    write_needle(dir);

    // The round and the square button are flat: their shapes are cut by the transparent colour.
    pause_face().write_tga(dir + "/logo.tga");
    write_quad(dir + "/logo.lwo", "logo", "logo.tga", -1.7f, -1.7f, 1.7f, 1.7f);
    camera_face().write_tga(dir + "/butcam.tga");
    write_quad(dir + "/butcam.lwo", "butcam", "butcam.tga", -1.7f, -1.7f, 1.7f, 1.7f);
    write_rim(dir);
    button_face("Return").write_tga(dir + "/butbka.tga");
    write_slab(dir + "/butbka.lwo", "butbka.tga", "butbka", 7.2f, 1.8f);
    button_face("Exit Game").write_tga(dir + "/butexit.tga");
    write_slab(dir + "/butexit.lwo", "butexit.tga", "butexit", 7.2f, 1.8f);

    // Nothing moves by its keys: the code drives the needle and the sweet spot.
    lws_scene s;
    s.firstframe = 0;
    s.lastframe = 1;
    s.items = {
        // object          x       y       z
        at("meterbox.lwo", 0, 0, hud_z + 0.4f),    at("meterbar.lwo", 0, 0, hud_z + 0.2f),
        at("sweetspt.lwo", 43.65f, bar_y, hud_z),  at("needle.lwo", rest, bar_y, hud_z - 0.3f),
        at("logo.lwo", 8.4f, bar_y + 0.4f, hud_z), at("butcam.lwo", 12.6f, bar_y + 0.4f, hud_z),
        at("butbka.lwo", 12.2f, 10.6f, hud_z),     at("butexit.lwo", 12.2f, 8.3f, hud_z),
    };
    write_text_file(dir + "/meter.lws", lws_write(s));
}
