// costume/: the costume scripts and their pictures, and faces/: sample face pictures for the
// "Load A Face" dialog.
//
// Leotards come as four designs in four colour variants each (choice = design x 4 + variant),
// the torso front and the body drawn in step; eight skirts, three of them sheer ("!" in the
// script); six boot colours over the seven boot surfaces. Choice 0 of every script is the
// star's own look. The skin and hair parts are 8-bit PCX pictures whose palettes are laid out
// for the tint: the arms shade entries 0-28 (the skin colour scaled), the legs' tights entries
// 32-63 (a quarter of their own colour over the skin), the hair entries 64-95 (the hair colour
// scaled), so whatever colours the player picks show on her arms, legs and hair.
#include "content/stock/common/canvas.h"
#include "content/stock/stock.h"
#include "content/writers/image_writers.h"
#include "content/writers/text_files.h"
#include "engine/model/jpeg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct variant {
    const char* name;
    colour hi, lo;  // the fabric, top to bottom
    colour sheer;   // the illusion-mesh neckline
    colour trim;    // sash, piping
    colour glint;   // the sash's highlight
    colour crystal; // rhinestones
};

// The star's violet first; then midnight, ruby and emerald.
// clang-format off
constexpr variant variants[4] = {
    {"violet", {150, 96, 224}, {70, 30, 140}, palette::lilac, palette::label_pink, {255, 190, 220}, palette::ice_white},
    {"midnight", {64, 96, 206}, {16, 26, 92}, {170, 210, 250}, {226, 234, 250}, {255, 255, 255}, {220, 236, 255}},
    {"ruby", {222, 44, 86}, {112, 12, 42}, {250, 176, 196}, {250, 206, 96}, {255, 236, 180}, {255, 240, 200}},
    {"emerald", {44, 182, 134}, {10, 80, 62}, {186, 240, 222}, {240, 222, 150}, {255, 246, 206}, {240, 255, 240}},
};
// clang-format on

std::string num(int n, int width) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*d", width, n);
    return b;
}

// Crystals scattered with a fixed seed, so the data set is the same every build.
void rhinestones(canvas& c, unsigned seed, int count, float size, colour col) {
    unsigned s = seed;
    for (int i = 0; i < count; ++i) {
        s = s * 1103515245u + 12345u;
        float x = (s >> 8) % c.w;
        s = s * 1103515245u + 12345u;
        float y = (s >> 8) % c.h;
        c.sparkle(x, y, size, col, 0.9f);
    }
}

// ---- leotards ---------------------------------------------------------------------------------

// Design 0, the star's: a sweetheart neckline in sheer mesh, a sash at the waist, crystals.
void sweetheart(canvas& c, const variant& v, bool front) {
    c.vgradient(v.hi, v.lo);
    if (front) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 128; ++x) {
                float dx = std::fabs(x - 64) / 64.0f;
                if (y < 34 - 18 * std::sqrt(1 - dx * dx) + 6) c.blend(x, y, v.sheer, 0.6f);
            }
        c.line(0, 66, 128, 72, 7, v.trim);
        c.line(0, 66, 128, 72, 2, v.glint);
        for (int k = 0; k < 9; ++k)
            c.sparkle(64 + (k - 4) * 11.0f, 44 + std::fabs(k - 4) * -3.0f + 12, 4, v.crystal);
        rhinestones(c, 5, 22, 3, v.crystal);
    } else {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 128; ++x) c.blend(x, y, v.sheer, 0.5f * (30 - y) / 30);
        c.line(0, 69, 128, 69, 7, v.trim);
        rhinestones(c, 9, 18, 3, v.crystal);
    }
}

// Design 1: a halter of sheer mesh with one sash sweeping from the shoulder to the hip,
// crystals along it.
void halter(canvas& c, const variant& v, bool front) {
    c.vgradient(v.hi, v.lo);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 128; ++x) {
            float edge = std::fabs(x - 64) * 0.75f;
            if (y < 48 - edge) c.blend(x, y, v.sheer, 0.55f * (48 - y) / 48 + 0.2f);
        }
    const float y0 = front ? 18 : 30, y1 = front ? 100 : 84;
    c.line(-4, y0, 132, y1, 9, v.trim);
    c.line(-4, y0 - 5, 132, y1 - 5, 1.5f, v.glint, 0.8f);
    for (int k = 0; k < 10; ++k) {
        float t = k / 9.0f;
        c.sparkle(4 + t * 120, y0 + (y1 - y0) * (4 + t * 120) / 136 + 2, 3.5f, v.crystal);
    }
    rhinestones(c, front ? 21 : 23, 10, 2.5f, v.crystal);
}

// Design 2: flowing ribbons of colour over the fabric and a round mesh neckline.
void swirl(canvas& c, const variant& v, bool front) {
    c.vgradient(v.hi, v.lo);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = (x - 64) / 64.0f;
            if (y < 26 - 16 * (1 - dx * dx)) c.blend(x, y, v.sheer, 0.6f);
        }
    const float phase = front ? 0.0f : 1.7f;
    for (int band = 0; band < 3; ++band) {
        float base = 40 + band * 26.0f;
        float prevx = 0, prevy = base;
        for (int x = 2; x <= 128; x += 2) {
            float y = base + 9 * std::sin(x / 18.0f + band * 1.3f + phase);
            c.line(prevx, prevy, x, y, band == 1 ? 5.0f : 3.0f, band == 1 ? v.trim : v.sheer,
                   band == 1 ? 1.0f : 0.7f);
            prevx = static_cast<float>(x);
            prevy = y;
        }
    }
    rhinestones(c, front ? 31 : 33, 16, 3, v.crystal);
}

// Design 3: chevrons rising from the waist in the trim colour, piping at the neck.
void chevron(canvas& c, const variant& v, bool front) {
    c.vgradient(v.lo, v.hi);
    for (int k = 0; k < 4; ++k) {
        float apex = (front ? 96 : 104) - k * 20.0f;
        c.line(0, apex - 28, 64, apex, 5, k % 2 ? v.sheer : v.trim, 0.9f);
        c.line(64, apex, 128, apex - 28, 5, k % 2 ? v.sheer : v.trim, 0.9f);
    }
    c.vgradient(0, 0, 128, 10, v.sheer, mix(v.sheer, v.hi, 0.5f));
    c.line(0, 10, 128, 10, 2, v.trim);
    for (int k = 0; k < 7; ++k) c.sparkle(64, 30 + k * 11.0f, 3, v.crystal);
    rhinestones(c, front ? 41 : 43, 8, 2.5f, v.crystal);
}

using design_fn = void (*)(canvas&, const variant&, bool);
constexpr design_fn designs[4] = {sweetheart, halter, swirl, chevron};

// ---- skirts -----------------------------------------------------------------------------------

struct skirt_look {
    colour top, bottom, pleat, hem_top, hem_bottom;
    int hemline; // 0 straight, 1 scalloped, 2 handkerchief points (cut out in black)
    bool sheer;
    unsigned seed;
};

// In step with the leotard variants where they share a colour; three are sheer chiffon.
constexpr skirt_look skirts[8] = {
    {{120, 74, 210},
     {196, 150, 246},
     {230, 200, 255},
     {210, 180, 250},
     {245, 225, 255},
     0,
     false,
     13},
    {{200, 170, 246},
     {236, 220, 255},
     {255, 255, 255},
     {236, 224, 255},
     {250, 244, 255},
     1,
     true,
     17},
    {{24, 36, 110},
     {70, 104, 210},
     {170, 210, 250},
     {200, 220, 250},
     {236, 244, 255},
     0,
     false,
     19},
    {{150, 200, 246},
     {220, 240, 255},
     {255, 255, 255},
     {226, 240, 255},
     {246, 250, 255},
     2,
     true,
     23},
    {{120, 14, 44}, {226, 50, 92}, {250, 176, 196}, {236, 180, 80}, {255, 224, 130}, 1, false, 29},
    {{246, 160, 190},
     {255, 220, 232},
     {255, 250, 252},
     {255, 230, 240},
     {255, 244, 248},
     1,
     true,
     31},
    {{10, 84, 64}, {48, 186, 138}, {186, 240, 222}, {226, 206, 130}, {250, 236, 170}, 2, false, 37},
    {{226, 232, 250},
     {250, 252, 255},
     {200, 214, 240},
     {180, 196, 236},
     {214, 226, 250},
     0,
     false,
     41},
};

canvas skirt_picture(const skirt_look& s) {
    canvas c(128, 64);
    c.vgradient(s.top, s.bottom);
    for (int x = 0; x < 128; x += 8) c.line(x, 0, x + 3, 64, 1.5f, s.pleat, 0.35f);
    c.vgradient(0, 56, 128, 64, s.hem_top, s.hem_bottom);
    rhinestones(c, s.seed, 26, 3, palette::ice_white);
    c.no_black();
    // The hem's cut-outs are pure black: the skirt's colour key makes them see-through.
    for (int x = 0; x < 128; ++x) {
        int depth = 0;
        if (s.hemline == 1) depth = static_cast<int>(5 * std::fabs(std::sin(x * 3.14159f / 16)));
        if (s.hemline == 2) depth = std::abs((x % 32) - 16) / 2;
        for (int y = 64 - depth; y < 64; ++y) c.set(x, y, {0, 0, 0});
    }
    return c;
}

// ---- boots ------------------------------------------------------------------------------------

struct boot_colour {
    colour top, bottom, lace, trim;
};
constexpr boot_colour boot_colours[6] = {
    {{250, 250, 255}, {214, 220, 236}, {200, 200, 215}, palette::label_pink}, // white, the star's
    {{58, 56, 66}, {20, 20, 26}, {120, 120, 130}, {200, 200, 210}},           // black
    {{236, 200, 172}, {206, 166, 138}, {176, 140, 116}, {246, 220, 200}},     // tan
    {{255, 206, 222}, {236, 160, 188}, {255, 240, 246}, {255, 255, 255}},     // pink
    {{206, 230, 255}, {140, 180, 232}, {236, 244, 255}, {255, 255, 255}},     // ice blue
    {{246, 222, 140}, {200, 160, 70}, {255, 244, 200}, {255, 250, 230}},      // gold
};

struct boot_part {
    const char* surface; // the script's name
    const char* stem;    // the pictures' names
    bool laces, trim;
};
constexpr boot_part boot_parts[7] = {
    {"SKATE", "skate", false, false},
    {"SKATERT", "skatert", true, false},
    {"SKATELT", "skatelt", true, false},
    {"SKATETOPRT", "skatetoprt", false, true},
    {"SKATETOPLfT", "skatetoplft", false, true},
    {"SKATETOE", "skatetoe", false, false},
    {"SKATEBOTTOM", "skatebottom", false, false},
};

canvas boot_picture(const boot_colour& b, const boot_part& p) {
    canvas c(64, 64);
    if (std::string(p.surface) == "SKATEBOTTOM") {
        // The blade's steel, the same under every boot.
        c.vgradient({226, 232, 244}, {120, 130, 150});
        c.line(0, 40, 64, 40, 2, {255, 255, 255}, 0.8f);
    } else {
        c.vgradient(b.top, b.bottom);
        if (p.laces)
            for (int y = 6; y < 58; y += 6) {
                c.line(26, y, 38, y + 4, 1.4f, b.lace);
                c.line(38, y, 26, y + 4, 1.4f, b.lace);
            }
        if (p.trim) c.vgradient(0, 0, 64, 8, b.trim, b.trim);
    }
    c.no_black();
    return c;
}

// ---- skin and hair ----------------------------------------------------------------------------

struct indexed {
    int w, h;
    std::vector<std::uint8_t> idx;
    std::uint8_t pal[256 * 3] = {};
    indexed(int width, int height)
        : w(width), h(height), idx(static_cast<size_t>(width) * height) {}
    void grey(int entry, int value) {
        for (int c = 0; c < 3; ++c) pal[entry * 3 + c] = static_cast<std::uint8_t>(value);
    }
    void rgb(int entry, colour v) {
        pal[entry * 3] = static_cast<std::uint8_t>(v.r);
        pal[entry * 3 + 1] = static_cast<std::uint8_t>(v.g);
        pal[entry * 3 + 2] = static_cast<std::uint8_t>(v.b);
    }
    void write(const std::string& path) const { pcx_write_file(path, idx.data(), w, h, pal); }
};

// Arms: entries 1-28 carry shading values around 128, so the tint gives the skin colour lit
// from above. Entry 0 stays unused (it would come out as the floor colour).
indexed arm_picture() {
    indexed p(32, 32);
    for (int i = 1; i <= 28; ++i) p.grey(i, 140 - i);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float side = std::fabs(x - 15.5f) / 16;
            int e = 1 + static_cast<int>(y * 0.5f + side * side * 12);
            p.idx[static_cast<size_t>(y) * 32 + x] = static_cast<std::uint8_t>(e > 28 ? 28 : e);
        }
    return p;
}

// Legs: skating tights, entries 32-63 in a warm sheen that the tint lays over the skin.
indexed leg_picture() {
    indexed p(32, 32);
    for (int i = 0; i < 32; ++i) {
        float t = i / 31.0f;
        p.rgb(32 + i, mix({250, 214, 196}, {170, 128, 110}, t));
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float side = std::fabs(x - 12.0f) / 20;
            int e = static_cast<int>(y * 0.4f + side * 20);
            p.idx[static_cast<size_t>(y) * 32 + x] =
                static_cast<std::uint8_t>(32 + (e > 31 ? 31 : e));
        }
    return p;
}

// Hair: strands over entries 64-95, values around 128 so the tint gives the hair colour with
// lighter and darker strands. The tie adds a ribbon in untinted entries from 96.
indexed hair_picture(int size, bool ribbon) {
    indexed p(size, size);
    for (int i = 0; i < 32; ++i) p.grey(64 + i, 168 - i * 3);
    p.rgb(96, palette::label_pink);
    p.rgb(97, {255, 190, 220});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float strand = 0.5f + 0.5f * std::sin(x * 1.9f + y * 0.35f);
            int e = static_cast<int>(y * 14.0f / size + strand * 14 + ((x * 7 + y * 3) % 5));
            p.idx[static_cast<size_t>(y) * size + x] =
                static_cast<std::uint8_t>(64 + (e > 31 ? 31 : e));
        }
    if (ribbon)
        for (int y = size / 2 - 3; y < size / 2 + 3; ++y)
            for (int x = 0; x < size; ++x)
                p.idx[static_cast<size_t>(y) * size + x] = (y == size / 2 - 3) ? 97 : 96;
    return p;
}

// ---- scripts ----------------------------------------------------------------------------------

void script(const std::string& dir, const std::string& surface, const std::string& comment,
            const std::vector<std::string>& names) {
    std::string t = "# " + comment + "\n";
    for (const std::string& n : names) t += n + "\n";
    write_text_file(dir + "/" + surface + ".scr", t);
}

// ---- faces ------------------------------------------------------------------------------------

struct face_look {
    colour skin, hair, eyes, lips, backdrop;
    float face_w, face_h; // half sizes of the face oval
    bool long_hair;
};

// A head-and-shoulders portrait, 160 x 200, drawn as a camera would frame it.
canvas portrait(const face_look& f) {
    canvas c(160, 200);
    c.vgradient(f.backdrop, mix(f.backdrop, {255, 255, 255}, 0.35f));
    const float cx = 80, cy = 92;
    if (f.long_hair)
        c.round_rect(cx - f.face_w - 14, cy - f.face_h - 12, cx + f.face_w + 14, cy + f.face_h + 46,
                     30, f.hair);
    c.ellipse(cx, 200, 62, 36, mix(f.backdrop, {20, 20, 40}, 0.6f)); // shoulders
    c.round_rect(cx - 13, cy + f.face_h - 10, cx + 13, cy + f.face_h + 26, 6,
                 mix(f.skin, {0, 0, 0}, 0.1f));
    c.ellipse(cx, cy, f.face_w, f.face_h, f.skin);
    c.ellipse(cx, cy - f.face_h * 0.72f, f.face_w + 4, f.face_h * 0.45f, f.hair); // hairline
    c.ellipse(cx - f.face_w, cy - 4, 6, 12, f.skin);                              // ears
    c.ellipse(cx + f.face_w, cy - 4, 6, 12, f.skin);
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + side * f.face_w * 0.42f, ey = cy - f.face_h * 0.08f;
        c.line(ex - 9, ey - 11, ex + 9, ey - 11 + side * 1.0f, 2.5f, mix(f.hair, {0, 0, 0}, 0.3f));
        c.ellipse(ex, ey, 8, 4.6f, {248, 248, 252});
        c.ellipse(ex, ey, 4.2f, 4.2f, f.eyes);
        c.ellipse(ex, ey, 1.9f, 1.9f, {20, 18, 24});
        c.ellipse(ex + 1.4f, ey - 1.4f, 0.9f, 0.9f, {255, 255, 255});
        c.ellipse(ex, ey + 14, 7, 4, {236, 130, 140}, 0.25f);
    }
    c.line(cx - 1, cy, cx - 3, cy + 16, 1.6f, mix(f.skin, {120, 70, 60}, 0.45f), 0.7f);
    c.ellipse(cx, cy + f.face_h * 0.5f, 11, 3.6f, f.lips);
    c.line(cx - 10, cy + f.face_h * 0.5f, cx + 10, cy + f.face_h * 0.5f, 1.0f,
           mix(f.lips, {0, 0, 0}, 0.35f));
    c.grain(3, 77);
    return c;
}

void write_faces(const std::string& out) {
    const std::string dir = out + "/faces";
    std::filesystem::create_directories(dir);
    const face_look looks[3] = {
        {{232, 190, 160},
         {64, 40, 26},
         {70, 110, 80},
         {200, 80, 96},
         {120, 150, 200},
         40,
         52,
         true},
        {{150, 104, 76}, {26, 18, 16}, {60, 40, 24}, {170, 70, 80}, {200, 170, 210}, 42, 50, false},
        {{246, 214, 196},
         {222, 180, 110},
         {80, 120, 170},
         {220, 110, 130},
         {150, 200, 180},
         38,
         54,
         true},
    };
    for (int i = 0; i < 2; ++i) {
        canvas p = portrait(looks[i]);
        std::vector<std::uint8_t> rgb(p.bgr.size());
        for (size_t k = 0; k + 2 < rgb.size(); k += 3) {
            rgb[k] = p.bgr[k + 2];
            rgb[k + 1] = p.bgr[k + 1];
            rgb[k + 2] = p.bgr[k];
        }
        const std::string path = dir + "/sample" + std::to_string(i + 1) + ".jpg";
        jpeg_write(path.c_str(), 90, rgb.data(), p.w, p.h, 0, nullptr);
    }
    portrait(looks[2]).write_tga(dir + "/sample3.tga");
}

} // namespace

void write_costume(const std::string& out) {
    const std::string dir = out + "/costume";
    std::filesystem::create_directories(dir);

    std::vector<std::string> fronts, bodies;
    for (int d = 0; d < 4; ++d)
        for (int v = 0; v < 4; ++v) {
            const int k = d * 4 + v;
            for (bool front : {true, false}) {
                canvas c(128, 128);
                designs[d](c, variants[v], front);
                c.no_black();
                const std::string name = (front ? "front" : "leo") + num(k, 2) + ".tga";
                c.write_tga(dir + "/" + name);
                (front ? fronts : bodies).push_back(name);
            }
        }
    script(dir, "torso frnt",
           "leotard fronts: four designs, each in violet, midnight, ruby, emerald", fronts);
    script(dir, "body", "leotards, in step with the fronts", bodies);

    std::vector<std::string> skirt_names;
    for (int k = 0; k < 8; ++k) {
        const std::string name = "skirt" + std::to_string(k) + ".tga";
        skirt_picture(skirts[k]).write_tga(dir + "/" + name);
        skirt_names.push_back((skirts[k].sheer ? "!" : "") + name);
    }
    script(dir, "skirt", "skirts; a leading ! is sheer chiffon", skirt_names);

    for (const boot_part& p : boot_parts) {
        std::vector<std::string> names;
        for (int k = 0; k < 6; ++k) {
            const std::string name = p.stem + std::to_string(k) + ".tga";
            boot_picture(boot_colours[k], p).write_tga(dir + "/" + name);
            names.push_back(name);
        }
        script(dir, p.surface, "boots: white, black, tan, pink, ice blue, gold", names);
    }

    script(dir, "head", "the face is the player's photograph or the star's: no picture here", {});
    arm_picture().write(dir + "/arm.pcx");
    leg_picture().write(dir + "/leg.pcx");
    for (const char* s : {"armrt", "armlft"})
        script(dir, s, "bare arms, tinted with the skin", {"arm.pcx"});
    for (const char* s : {"leglft", "legrt"})
        script(dir, s, "skating tights over the skin", {"leg.pcx"});
    hair_picture(64, false).write(dir + "/hairside.pcx");
    hair_picture(32, true).write(dir + "/hairtie.pcx");
    script(dir, "side", "hair, tinted with the hair colour", {"hairside.pcx"});
    script(dir, "hairtie", "the tied hair and its ribbon", {"hairtie.pcx"});

    write_faces(out);
}
