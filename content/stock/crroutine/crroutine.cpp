// crroutine/: the routine editor (state 3). Everything the editor shows hangs under the
// camera, which hangs under the "mastercam" null whose keys fly in; after the introduction the
// editor drives the camera and the panel stays on screen. The panel is laid out at depth
// ui_z, where one unit is 7.68 pixels of a 640 x 480 screen; config.txt's wheel and timer
// tunables are these places on the screen. Also routine/wheelprop.txt, the wheel's slot
// pictures in slot order.
#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/stock/crroutine/wheel_pictures.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";
constexpr int introend = 626;
constexpr int first_frame = introend - 45, last_frame = introend + 30;
constexpr float zoom = 3.2f;
constexpr float ui_z = 100; // depth of the panel in front of the camera

// The wheel: numslots pictures of slot x slot units, slot s from local x = s * slot. The
// selected slot's left edge sits at wheel_left (screen x 281.6, so the slot is centred).
constexpr int numslots = 64;
constexpr float slot = 10;
constexpr float wheel_left = -5, wheel_y = -24;
constexpr int picture_side = 128;
// The timer: 60 units long (0 ... 3600 frames), centred; screen x 89.6 ... 550.4.
constexpr float timer_half = 30, timer_y = 28, timer_h = 2.5f;
constexpr float timer_back = 1.005f, timer_front = 0.998f; // depth of the track and the mark

// The categories' colours: the category buttons and the backdrops of their slot pictures.
constexpr colour category_colours[9] = {
    {214, 92, 150}, {72, 128, 214}, {60, 170, 170},  {84, 160, 84},  {212, 150, 52},
    {150, 92, 214}, {220, 110, 84}, {110, 110, 200}, {190, 70, 110},
};

// Where a panel piece slides in from during the introduction.
enum class from { left, right, top, bottom };

struct ui_button {
    const char* object; // file and body name, as the button table spells it
    const char* face;   // text on it ("\n" splits lines)
    float x, y, w, h;   // centre and size in panel units
    colour tint;
    from side;
};

constexpr colour program_tint = {112, 64, 178}, rink_tint = {52, 96, 178},
                 leave_tint = {150, 52, 120}, music_tint = {70, 40, 150};

// clang-format off
constexpr ui_button buttons[] = {
    //  object               face                 x      y      w     h     tint           from
    {"but_add.lwo",       "Add Move",          -35,   17,    12,   3.4f, program_tint, from::left},
    {"butgo.lwo",         "Play",              -35,   13,    12,   3.4f, program_tint, from::left},
    {"butstartover.lwo",  "Erase All",         -35,    9,    12,   3.4f, program_tint, from::left},
    {"butdelete.lwo",     "Delete Last",       -35,    5,    12,   3.4f, program_tint, from::left},
    {"butload.lwo",       "Load",              -35,    1,    12,   3.4f, program_tint, from::left},
    {"butsave.lwo",       "Save",              -35,   -3,    12,   3.4f, program_tint, from::left},
    {"butcam.lwo",        "Camera",            -35,   -7,    12,   3.4f, program_tint, from::left},
    {"butrnk1.lwo",       "Stadium",            35,   17,    12,   3.4f, rink_tint,    from::right},
    {"butrnk2.lwo",       "Training",           35,   13,    12,   3.4f, rink_tint,    from::right},
    {"butrnk3.lwo",       "Mall",               35,    9,    12,   3.4f, rink_tint,    from::right},
    {"butrnk4.lwo",       "Beach",              35,    5,    12,   3.4f, rink_tint,    from::right},
    {"but_prg1.lwo",      "Try Program",        35,    1,    12,   3.4f, leave_tint,   from::right},
    {"butcaly.lwo",       "Calyra's\nRoutine",  35,   -3,    12,   3.4f, program_tint, from::right},
    {"butbka.lwo",        "Activities",         35,   -7,    12,   3.4f, leave_tint,   from::right},
    {"butexit.lwo",       "Exit Game",          35,  -11,    12,   3.4f, leave_tint,   from::right},
    {"but_msdn.lwo",      "<",                 -22,   22.5f,  4,   3.2f, music_tint,   from::top},
    {"but_msup.lwo",      ">",                   7.8f, 22.5f,  4,   3.2f, music_tint,   from::top},
    {"but_msok.lwo",      "OK",                 12.8f, 22.5f,  4.5f, 3.2f, music_tint,  from::top},
    {"import.lwo",        "Import",             21.5f, 22.5f, 10,   3.2f, music_tint,   from::top},
    {"but_opening.lwo",   "Opening",           -37,  -15.7f,  8.9f, 4, category_colours[0], from::bottom},
    {"but_conct.lwo",     "Connect",           -27.75f, -15.7f, 8.9f, 4, category_colours[1], from::bottom},
    {"but_edgjmp.lwo",    "Edge\nJumps",       -18.5f, -15.7f, 8.9f, 4, category_colours[2], from::bottom},
    {"but_toepk.lwo",     "Toe\nJumps",         -9.25f, -15.7f, 8.9f, 4, category_colours[3], from::bottom},
    {"but_split.lwo",     "Split\nJumps",        0,   -15.7f, 8.9f, 4, category_colours[4], from::bottom},
    {"but_spins.lwo",     "Spins",               9.25f, -15.7f, 8.9f, 4, category_colours[5], from::bottom},
    {"but_spirals.lwo",   "Spirals",            18.5f, -15.7f, 8.9f, 4, category_colours[6], from::bottom},
    {"but_comb.lwo",      "Combos",             27.75f, -15.7f, 8.9f, 4, category_colours[7], from::bottom},
    {"but_ends.lwo",      "Finales",            37,  -15.7f, 8.9f, 4, category_colours[8], from::bottom},
};
// clang-format on

// The shown names of the moves, by scene; a scene not listed is named from its file name.
struct move_name {
    const char* scene;
    const char* name;
};
constexpr move_name move_names[] = {
    {"open_v.lws", "V Pose"},
    {"open_heart.lws", "Heart"},
    {"open_curl.lws", "Curl"},
    {"open_reach.lws", "Reach"},
    {"open_bow.lws", "Opening Bow"},
    {"strokes.lws", "Stroking"},
    {"power.lws", "Power Pulls"},
    {"xo_left.lws", "Crossovers L"},
    {"xo_left_u.lws", "Long Cross L"},
    {"xo_right.lws", "Crossovers R"},
    {"xo_right_u.lws", "Long Cross R"},
    {"back_xo.lws", "Back Cross"},
    {"three_turn.lws", "Three Turn"},
    {"steps_line.lws", "Line Steps"},
    {"steps_circle.lws", "Circle Steps"},
    {"steps_serp.lws", "Serpentine"},
    {"combo_spin.lws", "Combo Spin"},
    {"change_spin.lws", "Change Spin"},
    {"final_up.lws", "Arms Up"},
    {"final_kneel.lws", "Kneel"},
    {"final_bow.lws", "Final Bow"},
    {"final_lunge.lws", "Lunge"},
    {"final_spin.lws", "Spin Stop"},
    {"fly_camel.lws", "Flying Camel"},
    {"fly_sit.lws", "Flying Sit"},
    {"back_sit.lws", "Back Sit"},
    {"back_camel.lws", "Back Camel"},
    {"sit_spin.lws", "Sit Spin"},
    {"y_spiral.lws", "Y Spiral"},
    {"catch_spiral.lws", "Catch Foot"},
    {"back_spiral.lws", "Back Spiral"},
};

// "loop3.lws" -> "Triple Loop", "toeloop.lws" -> "Toeloop".
std::string name_of(const std::string& scene) {
    for (const move_name& n : move_names)
        if (scene == n.scene) return n.name;
    std::string stem = scene.substr(0, scene.rfind('.'));
    std::string prefix;
    if (!stem.empty() && stem.back() >= '2' && stem.back() <= '4') {
        static const char* const times[] = {"Double ", "Triple ", "Quad "};
        prefix = times[stem.back() - '2'];
        stem.pop_back();
    }
    bool start = true;
    for (char& c : stem) {
        if (c == '_')
            c = ' ', start = true;
        else if (start && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A'), start = false;
        else
            start = false;
    }
    return prefix + stem;
}

// The first record of each slot in routine/lwsfiles.txt: its scene and its category (the
// catalogue's variety is the editor category).
struct slot_move {
    std::string scene;
    int category = 0; // 1-based; 0: the slot shows no move
};

std::vector<slot_move> slot_moves(const std::string& outdir) {
    std::vector<slot_move> out(numslots);
    std::ifstream in(outdir + "/routine/lwsfiles.txt");
    std::vector<std::string> tokens;
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string t;
        while (ss >> t) {
            if (t[0] == '#') break;
            tokens.push_back(t);
        }
    }
    auto is_number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("-0123456789") == std::string::npos;
    };
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t.size() < 5 || t.compare(t.size() - 4, 4, ".lws") || !is_number(tokens[i + 1]))
            continue;
        int s = std::stoi(tokens[i + 1]);
        int category = 1;
        for (size_t k = i + 2; k + 1 < tokens.size(); ++k) {
            const std::string& u = tokens[k];
            if (u.size() > 4 && !u.compare(u.size() - 4, 4, ".lws") && is_number(tokens[k + 1]))
                break; // the next record
            if (u == "variety") {
                category = std::stoi(tokens[k + 1]);
                break;
            }
        }
        if (s >= 0 && s < numslots && out[s].scene.empty()) out[s] = {t, category};
    }
    return out;
}

colour category_colour(int category) {
    return category >= 1 && category <= 9 ? category_colours[category - 1] : palette::lilac;
}

// A slot picture: the category's backdrop, the skater as the renderer drew her, her name.
canvas slot_picture(const slot_move& m, const move_picture* pic) {
    const int side = picture_side;
    canvas c(side, side);
    colour tint = category_colour(m.category);
    c.vgradient(mix(tint, {255, 255, 255}, 0.55f), mix(tint, palette::ink, 0.35f));
    // Ice under her feet.
    c.ellipse(side / 2.0f, side * 0.80f, side * 0.46f, side * 0.09f, palette::ice_white, 0.55f);
    if (pic && pic->frame >= 0 && pic->width == side && pic->height == side) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                size_t at = static_cast<size_t>(y) * side + x;
                if (!pic->inked[at]) continue;
                const unsigned char* p = &pic->rgb[at * 3];
                c.set(x, y, {p[0], p[1], p[2]});
            }
    }
    // The name on a band at the foot, the category's colour along the top.
    c.round_rect(0, side - 26, side, side, 0, palette::ink, 0.82f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < side; ++x) c.set(x, y, tint);
    std::string name = m.scene.empty() ? "-" : name_of(m.scene);
    int px = 17;
    while (px > 9 && canvas::text_width(name, bold, px) > side - 8) --px;
    c.text(name, bold, px, side / 2.0f, side - 8.5f, palette::ice_white, 0);
    // A frame, so that neighbouring slots part.
    for (int i = 0; i < side; ++i) {
        for (int k = 0; k < 2; ++k) {
            c.set(i, side - 1 - k, palette::ink);
            c.set(k, i, palette::ink);
            c.set(side - 1 - k, i, palette::ink);
        }
    }
    c.no_black();
    return c;
}

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line, '\n')) out.push_back(line);
    return out;
}

// A button face: a rounded frame, a glossy body in the tint, the text as large as it fits.
canvas button_face(const char* text, colour tint, int tw, int th) {
    canvas c(tw, th, {0, 0, 0});
    c.round_rect(1, 1, tw - 1, th - 1, th / 4.0f, {236, 232, 255});
    canvas body(tw, th);
    body.vgradient(mix(tint, {255, 255, 255}, 0.35f), mix(tint, palette::ink, 0.45f));
    c.round_rect(4, 4, tw - 4, th - 4, th / 4.0f - 3, {1, 2, 3});
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            colour u = c.get(x, y);
            if (u.r == 1 && u.g == 2 && u.b == 3) c.set(x, y, body.get(x, y));
        }
    c.round_rect(8, 6, tw - 8, th * 0.45f, th / 6.0f, {255, 255, 255}, 0.16f);
    std::vector<std::string> lines = lines_of(text);
    int px = lines.size() > 1 ? 22 : 30;
    for (; px > 10; --px) {
        bool ok = true;
        for (const std::string& l : lines) ok = ok && canvas::text_width(l, bold, px) <= tw - 16;
        if (ok && px * 1.1f * lines.size() <= th - 10) break;
    }
    float lh = px * 1.1f;
    float y = th / 2.0f - lh * lines.size() / 2 + px * 0.86f;
    for (const std::string& l : lines) {
        c.text(l, bold, px, tw / 2.0f + 1.5f, y + 1.5f, palette::ink, 0, 0.8f);
        c.text(l, bold, px, tw / 2.0f, y, {255, 255, 255}, 0);
        y += lh;
    }
    return c;
}

// A flat quad facing the camera, centred on its origin, with one planar-mapped surface.
void write_plate(const std::string& path, const std::string& material, const std::string& image,
                 float x0, float y0, float x1, float y1) {
    mesh_builder m;
    surface_desc s;
    s.name = material;
    s.image = image;
    s.size[0] = x1 - x0, s.size[1] = y1 - y0;
    s.centre[0] = (x0 + x1) / 2, s.centre[1] = (y0 + y1) / 2;
    s.lumi = 255;
    int f = m.surface(s);
    m.quad(m.point(x0, y1, 0), m.point(x1, y1, 0), m.point(x1, y0, 0), m.point(x0, y0, 0), f);
    m.write(path);
}

// A button: its face plate and a thin slab behind it in the rim colour.
void write_button(const std::string& dir, const ui_button& b) {
    std::string stem(b.object, std::strlen(b.object) - 4);
    mesh_builder m;
    surface_desc face;
    face.name = stem;
    face.image = stem + ".tga";
    face.size[0] = b.w, face.size[1] = b.h;
    face.lumi = 255;
    int fs = m.surface(face);
    surface_desc rim;
    rim.name = "rim";
    rim.image = "butrim.tga";
    rim.size[0] = b.w, rim.size[1] = b.h;
    rim.lumi = 255;
    int rs = m.surface(rim);
    float hw = b.w / 2, hh = b.h / 2;
    m.quad(m.point(-hw, hh, 0), m.point(hw, hh, 0), m.point(hw, -hh, 0), m.point(-hw, -hh, 0), fs);
    float in = b.h * 0.14f;
    m.box(-hw + in, -hh + in, 0.05f, hw - in, hh - in, 0.5f, 0, rs);
    m.write(dir + "/" + b.object);
    float aspect = b.w / b.h;
    int tw = aspect >= 2.6f ? 256 : aspect >= 1.6f ? 128 : 64;
    button_face(b.face, b.tint, tw, 64).write_tga(dir + "/" + stem + ".tga");
}

void write_wheel(const std::string& dir, const std::string& outdir) {
    std::vector<slot_move> moves = slot_moves(outdir);
    std::vector<std::string> scenes;
    for (const slot_move& m : moves) scenes.push_back(m.scene.empty() ? "" : m.scene);
    std::vector<move_picture> pics =
        render_move_pictures(outdir, scenes, picture_side, picture_side);
    mesh_builder m;
    std::string props = "# wheel model, then the surface that shows the slot's picture; one "
                        "pair per slot\n";
    for (int s = 0; s < numslots; ++s) {
        char name[16];
        std::snprintf(name, sizeof name, "slot%02d", s);
        slot_picture(moves[s], &pics[s]).write_tga(dir + "/" + name + ".tga");
        surface_desc d;
        d.name = name;
        d.image = std::string(name) + ".tga";
        d.size[0] = d.size[1] = slot;
        d.centre[0] = s * slot + slot / 2;
        d.lumi = 255;
        int f = m.surface(d);
        float x0 = s * slot, x1 = x0 + slot, h = slot / 2;
        m.quad(m.point(x0, h, 0), m.point(x1, h, 0), m.point(x1, -h, 0), m.point(x0, -h, 0), f);
        props += std::string("wheel00.lwo ") + name + "\n";
    }
    // The copy that closes the ring shares the surfaces and images, so it shows the same
    // textures, darkened slots included.
    m.write(dir + "/wheel00.lwo");
    m.write(dir + "/wheel05.lwo");
    write_text_file(outdir + "/routine/wheelprop.txt", props);
}

// The wheel's other click areas: the selection frame (01), the arrows at its ends (02, 03)
// and the rail under it (04, 06 ... 10).
struct wheel_piece {
    const char* object;
    const char* image;
    float x, y, w, h;
};
constexpr float rail_y = -30.2f, rail_h = 1.4f, rail_w = 83.3f / 6;
constexpr wheel_piece wheel_pieces[] = {
    {"wheel01.lwo", "wheelmark.tga", 0, wheel_y, 11.6f, 11.6f},
    {"wheel02.lwo", "wheelleft.tga", -39.2f, wheel_y, 4, 8},
    {"wheel03.lwo", "wheelright.tga", 39.2f, wheel_y, 4, 8},
    {"wheel04.lwo", "wheelrail.tga", -2.5f * rail_w, rail_y, rail_w, rail_h},
    {"wheel06.lwo", "wheelrail.tga", -1.5f * rail_w, rail_y, rail_w, rail_h},
    {"wheel07.lwo", "wheelrail.tga", -0.5f * rail_w, rail_y, rail_w, rail_h},
    {"wheel08.lwo", "wheelrail.tga", 0.5f * rail_w, rail_y, rail_w, rail_h},
    {"wheel09.lwo", "wheelrail.tga", 1.5f * rail_w, rail_y, rail_w, rail_h},
    {"wheel10.lwo", "wheelrail.tga", 2.5f * rail_w, rail_y, rail_w, rail_h},
};

void write_wheel_pieces(const std::string& dir) {
    {
        // The selection frame: a ring, clear inside (black is transparent).
        canvas c(64, 64, {0, 0, 0});
        c.round_rect(0, 0, 64, 64, 8, palette::label_pink);
        c.round_rect(4, 4, 60, 60, 5, {0, 0, 0});
        c.round_rect(1, 1, 63, 3, 1, {255, 220, 236});
        c.write_tga(dir + "/wheelmark.tga");
    }
    for (int dirn = 0; dirn < 2; ++dirn) {
        canvas c(32, 64, {0, 0, 0});
        float tip = dirn ? 28 : 4, back = dirn ? 6 : 26;
        c.polygon({{back, 8}, {tip, 32}, {back, 56}}, palette::ink);
        c.polygon({{back + (dirn ? 3 : -3), 14},
                   {tip + (dirn ? -4 : 4), 32},
                   {back + (dirn ? 3 : -3), 50}},
                  palette::ice_white);
        c.write_tga(dir + (dirn ? "/wheelright.tga" : "/wheelleft.tga"));
    }
    {
        canvas c(64, 8);
        c.vgradient(palette::lilac, palette::violet);
        for (int x = 4; x < 64; x += 8) c.ellipse(x, 4, 1.5f, 1.5f, palette::ice_white);
        c.no_black();
        c.write_tga(dir + "/wheelrail.tga");
    }
    for (const wheel_piece& p : wheel_pieces) {
        std::string stem(p.object, std::strlen(p.object) - 4);
        write_plate(dir + "/" + p.object, stem, p.image, -p.w / 2, -p.h / 2, p.w / 2, p.h / 2);
    }
}

void write_timer(const std::string& dir) {
    // The track: 0 ... 2:00 with a tick each 30 seconds, the 1:30 a program should reach in
    // pink.
    canvas t(256, 16);
    t.vgradient({40, 30, 96}, {18, 14, 52});
    for (int k = 0; k <= 4; ++k) {
        float x = 1 + k * 253.0f / 4;
        t.line(x, 2, x, 14, 1.6f, k == 3 ? palette::label_pink : palette::lilac);
    }
    for (int x = 0; x < 256; ++x) t.set(x, 0, palette::lilac), t.set(x, 15, palette::lilac);
    t.no_black();
    t.write_tga(dir + "/timer.tga");
    write_plate(dir + "/timer.lwo", "timer", "timer.tga", -timer_half * timer_back, -timer_h / 2,
                timer_half * timer_back, timer_h / 2);
    canvas g(16, 16);
    g.vgradient({150, 240, 140}, {30, 150, 60});
    g.write_tga(dir + "/timergreen.tga");
    // Modelled from x 0 to 1: the editor scales it to the program's length.
    write_plate(dir + "/timer green length.lwo", "timergreen", "timergreen.tga", 0, -timer_h * 0.3f,
                1, timer_h * 0.3f);
    canvas r(16, 32);
    r.vgradient({255, 120, 120}, {190, 20, 30});
    r.write_tga(dir + "/timerred.tga");
    write_plate(dir + "/timer red position.lwo", "timerred", "timerred.tga", -0.35f,
                -timer_h * 0.7f, 0.35f, timer_h * 0.7f);
}

void write_title_display(const std::string& dir) {
    // The tune's title: the editor writes it into rows 8 ... 14 in the field's colour.
    canvas c(256, 32, palette::name_field);
    for (int x = 0; x < 256; ++x) c.set(x, 0, palette::lilac), c.set(x, 31, palette::lilac);
    for (int y = 0; y < 32; ++y) c.set(0, y, palette::lilac), c.set(255, y, palette::lilac);
    c.text("JUKEBOX", bold, 8, 250, 28, palette::lilac, 1);
    c.write_tga(dir + "/musicnme.tga");
    write_plate(dir + "/musicnme.lwo", "musicnme", "musicnme.tga", -12, -1.5f, 12, 1.5f);
}

// Where a piece sits at the start of the introduction, relative to its place.
void slide_offset(from side, float* dx, float* dy) {
    *dx = side == from::left ? -22 : side == from::right ? 22 : 0;
    *dy = side == from::top ? 14 : side == from::bottom ? -14 : 0;
}

// The panel pieces slide in one group after another and settle before introend; on the way
// out they stay, as the camera takes them away.
std::vector<lws_motion_key> piece_keys(float x, float y, float z, from side, int order, int count) {
    float dx = 0, dy = 0;
    slide_offset(side, &dx, &dy);
    const int travel = 24;
    const int spread = introend - first_frame - travel - 2;
    const int start = first_frame + spread * order / std::max(1, count - 1);
    auto key = [&](int f, float ox, float oy) {
        lws_motion_key k = lws_key_at(f, x + ox, y + oy, z);
        k.tension = 1;
        return k;
    };
    std::vector<lws_motion_key> keys;
    if (start > first_frame) keys.push_back(key(first_frame, dx, dy));
    keys.push_back(key(start, dx, dy));
    keys.push_back(key(start + travel, 0, 0));
    keys.push_back(key(introend, 0, 0));
    return keys;
}

// An object under its parent, the parent first as the editor's rows read.
lws_item object_at(const std::string& name, int parent, std::vector<lws_motion_key> keys) {
    return lws_object(name, std::move(keys), parent);
}

} // namespace

void write_crroutine(const std::string& out) {
    const std::string dir = out + "/crroutine";
    write_wheel(dir, out);
    write_wheel_pieces(dir);
    write_timer(dir);
    write_title_display(dir);
    {
        canvas c(16, 16);
        c.vgradient({150, 110, 220}, {58, 30, 120});
        c.write_tga(dir + "/butrim.tga");
    }
    for (const ui_button& b : buttons) write_button(dir, b);

    lws_scene s;
    s.firstframe = first_frame;
    s.lastframe = last_frame;
    // 1: mastercam, the editor's camera pose: it flies down onto the skater in the middle of
    // the ice and, on the way out, rises again.
    lws_item master;
    master.kind = lws_kind::null;
    master.name = "mastercam";
    {
        lws_motion_key a = lws_key_at(first_frame, 0, 150, -420, 0, 16, 0);
        lws_motion_key b = lws_key_at(introend, 0, 45, -230, 0, 4.8f, 0);
        lws_motion_key c = lws_key_at(last_frame, 0, 110, -360, 0, 12, 0);
        a.tension = b.tension = c.tension = 1;
        master.keys = {a, b, c};
    }
    s.items.push_back(master);
    // 2: the camera, fixed on mastercam; everything else hangs under it.
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.parent = 1;
    cam.keys = {lws_key_at(0, 0, 0, 0)};
    cam.zoom = lws_plain(zoom);
    s.items.push_back(cam);
    constexpr int camera_entry = 2;
    int entries = 2;

    s.items.push_back(object_at("wheel00.lwo", camera_entry,
                                piece_keys(wheel_left, wheel_y, ui_z, from::bottom, 0, 4)));
    const int wheel00_entry = ++entries;
    s.items.push_back(object_at("wheel05.lwo", wheel00_entry, {lws_key_at(0, 0, 0, 0)}));
    ++entries;
    for (const wheel_piece& p : wheel_pieces) {
        float z = !std::strcmp(p.object, "wheel01.lwo") || p.h > 4 ? ui_z - 0.6f : ui_z;
        s.items.push_back(
            object_at(p.object, camera_entry, piece_keys(p.x, p.y, z, from::bottom, 0, 4)));
        ++entries;
    }
    // The track lies a little behind the bars, made wider by as much, so that all three
    // reach the same screen x; the red mark, in front of the green bar, starts and travels
    // that much less (config.txt's needletransx2end).
    s.items.push_back(
        object_at("timer.lwo", camera_entry,
                  piece_keys(0, timer_y * timer_back, ui_z * timer_back, from::top, 0, 4)));
    ++entries;
    s.items.push_back(object_at("timer green length.lwo", camera_entry,
                                piece_keys(-timer_half, timer_y, ui_z, from::top, 0, 4)));
    ++entries;
    s.items.push_back(object_at("timer red position.lwo", camera_entry,
                                piece_keys(-timer_half * timer_front, timer_y * timer_front,
                                           ui_z * timer_front, from::top, 0, 4)));
    ++entries;
    s.items.push_back(
        object_at("musicnme.lwo", camera_entry, piece_keys(-6.5f, 22.5f, ui_z, from::top, 1, 4)));
    ++entries;
    for (const ui_button& b : buttons) {
        int group = b.side == from::top ? 1 : b.side == from::bottom ? 2 : 3;
        s.items.push_back(
            object_at(b.object, camera_entry, piece_keys(b.x, b.y, ui_z, b.side, group, 4)));
        ++entries;
    }
    write_text_file(dir + "/crroutine.lws", lws_write(s));
}
