// kissncry/: the kiss-and-cry (state 10). The skater sits on a cushioned bench between two
// baskets of flowers under the judges' board: eight score cards, her name plate and the total
// card, with the way on in a column of buttons at the right. The camera swings in over frames
// 1190 ... 1235 (introend) and back out to 1265.
//
// With a face photo of her own the player's skater (altskatr.lws, also in routine/) takes the
// default skater's seat under withcalynull and the star (altcaly.lws) sits beside her under
// calywithyounull, clapping. The star has bodies and images of her own, copies of the star's
// build from routine/ under other names, so that the player's costume never shows on her.
#include "app/numbers.h"
#include "content/stock/common/canvas.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/common/mesh.h"
#include "content/stock/skater/body.h"
#include "content/stock/skater/rig.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";

constexpr int first_frame = 1190, introend = 1235, last_frame = 1265;
constexpr float floor_y = 14.5f; // the screen lowers the scene by 14.5 onto the shadow plane
constexpr float plane_z = 130;   // the bench, the board and the buttons

// Where the two skaters sit on the bench (x), and the default skater's loconull height: her
// hips on the cushion, her blades on the floor.
constexpr float seat_player = -14.6f, seat_star = -1.8f;
constexpr float seated_loco_y = floor_y - 10.1f;
constexpr float seat_turn = 24.0f; // both turn a little towards the middle of the bench

// The judges' board: eight cards in a row, the name plate and the total below them.
constexpr float card_w = 8.4f, card_h = 4.2f, card_step = 9.4f, cards_y = 67.4f;
constexpr float row2_y = 61.0f;

// ---- pieces ------------------------------------------------------------------------------

surface_desc flat_surface(const char* name, const std::string& image, float x0, float y0, float x1,
                          float y1) {
    surface_desc s;
    s.name = name;
    s.image = image;
    s.size[0] = x1 - x0;
    s.size[1] = y1 - y0;
    s.centre[0] = (x0 + x1) / 2;
    s.centre[1] = (y0 + y1) / 2;
    s.lumi = 255;
    return s;
}

// A quad facing -z (towards the camera) from (x0, y0) to (x1, y1), its image over it exactly.
void add_quad(mesh_builder& m, int surf, float x0, float y0, float x1, float y1, float z = 0) {
    int a = m.point(x0, y1, z), b = m.point(x1, y1, z), c = m.point(x1, y0, z),
        d = m.point(x0, y0, z);
    m.quad(a, b, c, d, surf);
}

// A card the code draws into: an image of its own on a quad centred on the origin.
void write_card(const std::string& dir, const std::string& stem, float w, float h,
                const canvas& face) {
    face.write_tga(dir + "/" + stem + ".tga");
    mesh_builder m;
    int s = m.surface(flat_surface(stem.c_str(), stem + ".tga", -w / 2, -h / 2, w / 2, h / 2));
    add_quad(m, s, -w / 2, -h / 2, w / 2, h / 2);
    m.write(dir + "/" + stem + ".lwo");
}

// A card waiting for its mark: pale, with a snowflake.
canvas waiting_card(int w, int h) {
    canvas c(w, h, {232, 236, 248});
    c.vgradient({246, 248, 255}, {206, 212, 236});
    for (int k = 0; k < 6; ++k) {
        float a = k * pi_f / 3;
        c.line(w / 2.0f, h / 2.0f, w / 2.0f + (h * 0.36f) * std::cos(a),
               h / 2.0f + (h * 0.36f) * std::sin(a), 1.6f, {170, 176, 220});
    }
    c.no_black();
    return c;
}

canvas name_plate() {
    canvas c(256, 32, {0, 0, 0});
    c.vgradient({120, 70, 190}, {60, 28, 120});
    for (int x = 0; x < 256; ++x) {
        c.set(x, 0, palette::lilac);
        c.set(x, 31, palette::lilac);
    }
    c.no_black();
    return c;
}

// The board: a dark panel with a bright rim, the judges' numbers above the cards and the
// TOTAL label beside its card.
void write_board(const std::string& dir) {
    const float x0 = -39, x1 = 39, y0 = cards_y - 10.6f, y1 = cards_y + 6.4f;
    const int w = 256, h = 64;
    canvas c(w, h, {0, 0, 0});
    c.round_rect(0, 0, w, h, 10, {200, 190, 250});
    c.round_rect(2, 2, w - 2, h - 2, 8, {26, 20, 70});
    c.vgradient(3, 3, w - 3, 24, {58, 44, 128}, {26, 20, 70});
    auto to_px = [&](float x, float y) {
        return std::pair<float, float>{(x - x0) / (x1 - x0) * w, (y1 - y) / (y1 - y0) * h};
    };
    for (int k = 0; k < 8; ++k) {
        float cx = (k - 3.5f) * card_step;
        auto [px, py] = to_px(cx, cards_y + card_h / 2 + 1.2f);
        c.text(std::to_string(k + 1), bold, 8, px, py, palette::ice_blue, 0);
    }
    auto [tx, ty] = to_px(10.5f, row2_y - 0.9f);
    c.text("TOTAL", bold, 10, tx, ty, palette::label_pink, 1);
    c.no_black();
    canvas mask(w, h, {0, 0, 0});
    mask.round_rect(0, 0, w, h, 10, {255, 255, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.get(x, y).r < 128) c.set(x, y, {0, 0, 0});
    c.write_tga(dir + "/kncboard.tga");
    mesh_builder m;
    int s = m.surface(flat_surface("kncboard", "kncboard.tga", x0, y0, x1, y1));
    add_quad(m, s, x0, y0, x1, y1);
    m.write(dir + "/kncboard.lwo");
}

// The bench: a cushioned seat, a back and four legs; the cushion's front is where the eye
// goes, so it gets the stitched image and the rest a plain upholstery.
void write_bench(const std::string& dir) {
    canvas cushion(128, 64);
    cushion.vgradient({236, 120, 176}, {178, 62, 124});
    for (int x = 8; x < 128; x += 16)
        for (int y = 8; y < 64; y += 16) cushion.ellipse(x, y, 1.8f, 1.8f, {120, 30, 80});
    cushion.grain(4, 11);
    cushion.no_black();
    cushion.write_tga(dir + "/cushion.tga");
    canvas wood(64, 64);
    wood.vgradient({96, 70, 150}, {52, 34, 98});
    for (int y = 0; y < 64; y += 5) wood.line(0, y, 64, y + 2, 1, {120, 96, 180}, 0.4f);
    wood.no_black();
    wood.write_tga(dir + "/benchwood.tga");

    mesh_builder m;
    surface_desc cs;
    cs.name = "cushion";
    cs.image = "cushion.tga";
    cs.size[0] = 26, cs.size[1] = 4, cs.centre[0] = 0, cs.centre[1] = 11;
    cs.repeat = true; // the back's front is four cushions' height: rows of stitching
    cs.lumi = 0;
    int cush = m.surface(cs);
    surface_desc ws;
    ws.name = "benchwood";
    ws.image = "benchwood.tga";
    ws.map = "Planar Image Map";
    ws.size[0] = 8, ws.size[1] = 8;
    ws.repeat = true;
    ws.lumi = 0;
    int wood_s = m.surface(ws);
    // Origin on the floor under the middle of the seat's front edge; the seat runs back +z.
    m.box(-13, 9.6f, 0, 13, 12, 8, cush, cush);                    // cushion, its top at 12
    m.box(-13.4f, 8.8f, -0.2f, 13.4f, 9.6f, 8.6f, wood_s, wood_s); // seat board
    m.box(-13.4f, 9.6f, 8.2f, 13.4f, 24, 9.6f, cush, wood_s);      // back
    for (float x : {-12.4f, 11.6f})
        for (float z : {0.6f, 7.2f}) m.box(x, 0, z, x + 0.8f, 8.8f, z + 0.8f, wood_s, wood_s);
    m.write(dir + "/bench.lwo");
}

// A basket of flowers: a woven basket and a dome of blossoms in the star's colours.
void write_flowers(const std::string& dir) {
    canvas basket(64, 64);
    basket.vgradient({200, 160, 110}, {130, 90, 60});
    for (int y = 0; y < 64; y += 6)
        for (int x = (y / 6) % 2 * 6; x < 64; x += 12)
            basket.round_rect(x, y, x + 9, y + 4, 2, {220, 186, 130});
    basket.no_black();
    basket.write_tga(dir + "/basket.tga");
    struct bloom {
        const char* name;
        colour a, b;
    };
    const bloom blooms[] = {{"rose", {250, 110, 150}, {180, 30, 80}},
                            {"lily", {255, 250, 255}, {220, 210, 240}},
                            {"violet", {180, 130, 240}, {100, 50, 170}},
                            {"leaf", {110, 190, 110}, {40, 110, 60}}};
    mesh_builder m;
    std::vector<int> surf;
    for (const bloom& b : blooms) {
        canvas c(32, 32);
        c.vgradient(b.a, b.b);
        c.ellipse(16, 16, 5, 5, mix(b.a, {255, 255, 255}, 0.4f), 0.7f);
        c.no_black();
        std::string img = std::string("fl") + b.name + ".tga";
        c.write_tga(dir + "/" + img);
        surface_desc s;
        s.name = std::string("fl") + b.name;
        s.image = img;
        s.size[0] = s.size[1] = 2;
        s.repeat = true;
        s.lumi = 0;
        surf.push_back(m.surface(s));
    }
    surface_desc bs;
    bs.name = "basket";
    bs.image = "basket.tga";
    bs.map = "Cylindrical Image Map";
    bs.axis = 2;
    bs.size[1] = 5;
    bs.centre[1] = 2.5f;
    bs.widthtiles = 2;
    bs.lumi = 0;
    int bsurf = m.surface(bs);
    // The basket: an open tapered tube.
    const int segs = 14;
    std::vector<int> lo, hi;
    for (int k = 0; k < segs; ++k) {
        float a = 2 * pi_f * k / segs;
        lo.push_back(m.point(3.0f * std::cos(a), 0, 3.0f * std::sin(a)));
        hi.push_back(m.point(4.2f * std::cos(a), 5, 4.2f * std::sin(a)));
    }
    for (int k = 0; k < segs; ++k) {
        int n = (k + 1) % segs;
        m.tri(lo[k], hi[n], hi[k], bsurf);
        m.tri(lo[k], lo[n], hi[n], bsurf);
    }
    // Blossoms: small octahedra heaped in a dome over the basket.
    auto blossom = [&](float x, float y, float z, float r, int s) {
        int top = m.point(x, y + r, z), bot = m.point(x, y - r, z);
        int e[4] = {m.point(x + r, y, z), m.point(x, y, z + r), m.point(x - r, y, z),
                    m.point(x, y, z - r)};
        for (int k = 0; k < 4; ++k) {
            int n = (k + 1) % 4;
            m.tri(top, e[n], e[k], s);
            m.tri(bot, e[k], e[n], s);
        }
    };
    unsigned seed = 7;
    for (int i = 0; i < 34; ++i) {
        seed = seed * 1103515245u + 12345u;
        float a = (seed >> 8) % 628 / 100.0f;
        seed = seed * 1103515245u + 12345u;
        float r = (seed >> 8) % 100 / 100.0f;
        float rad = 3.6f * std::sqrt(r);
        float x = rad * std::cos(a), z = rad * std::sin(a);
        float y = 5.2f + 2.6f * std::sqrt(std::max(0.0f, 1 - r)) + (i % 3) * 0.3f;
        blossom(x, y, z, i % 5 == 4 ? 0.8f : 1.1f, surf[i % 5 == 4 ? 3 : i % 3]);
    }
    m.write(dir + "/flowers.lwo");
}

// The carpet the bench stands on.
void write_carpet(const std::string& dir) {
    canvas c(128, 64);
    c.vgradient({92, 40, 140}, {54, 22, 96});
    for (int x = 0; x < 128; ++x) {
        c.set(x, 2, palette::label_pink);
        c.set(x, 61, palette::label_pink);
    }
    c.grain(5, 17);
    for (int k = 0; k < 30; ++k)
        c.sparkle(std::fmod(k * 37.7f, 128.0f), 8 + std::fmod(k * 19.3f, 48.0f), 2, palette::lilac,
                  0.5f);
    c.no_black();
    c.write_tga(dir + "/carpet.tga");
    mesh_builder m;
    surface_desc s;
    s.name = "carpet";
    s.image = "carpet.tga";
    s.axis = 2; // planar on y
    s.size[0] = 64, s.size[1] = s.size[2] = 32;
    s.centre[2] = 0;
    s.lumi = 0;
    int surf = m.surface(s);
    int a = m.point(-32, 0, 16), b = m.point(32, 0, 16), cc = m.point(32, 0, -16),
        d = m.point(-32, 0, -16);
    m.quad(a, b, cc, d, surf);
    m.write(dir + "/carpet.lwo");
}

// The arena behind: the stands with their crowd, the rink's barrier, spotlights and the
// neon sign of the kiss-and-cry.
void write_backdrop(const std::string& dir) {
    canvas c(640, 480);
    c.vgradient({30, 24, 88}, {12, 10, 44});
    // Light beams from the roof.
    for (int k = 0; k < 5; ++k) {
        float x = 60 + k * 130.0f;
        c.polygon({{x - 8, 0}, {x + 8, 0}, {x + 90 - k * 30.0f, 300}, {x - 40 - k * 30.0f, 300}},
                  {120, 120, 220}, 0.07f);
    }
    // The stands: rows of heads getting smaller and darker towards the roof.
    unsigned seed = 3;
    for (int row = 0; row < 16; ++row) {
        float y = 290 - row * 16.0f;
        float r = 5.5f - row * 0.22f;
        float dim = 1.0f - row * 0.045f;
        for (float x = (row % 2) * 7.0f; x < 640; x += r * 2.6f) {
            seed = seed * 1103515245u + 12345u;
            static const colour shirts[] = {{190, 70, 110}, {70, 110, 190}, {200, 190, 220},
                                            {90, 160, 120}, {220, 160, 80}, {130, 80, 170}};
            colour s = shirts[(seed >> 10) % 6];
            colour skin = (seed >> 14) % 3 ? colour{214, 170, 140} : colour{140, 96, 70};
            c.ellipse(x, y + r * 1.6f, r * 1.2f, r * 1.1f, mix({20, 16, 50}, s, 0.55f * dim));
            c.ellipse(x, y, r * 0.8f, r * 0.9f, mix({20, 16, 50}, skin, 0.6f * dim));
        }
    }
    // The barrier round the ice, and the ice's glow beyond it.
    c.vgradient(0, 312, 640, 356, {236, 240, 255}, {170, 182, 226});
    c.vgradient(0, 356, 640, 366, {90, 60, 160}, {90, 60, 160});
    for (int k = 0; k < 8; ++k)
        c.round_rect(20 + k * 80.0f, 320, 80 + k * 80.0f, 348, 4, {200, 210, 245});
    c.vgradient(0, 366, 640, 480, {40, 30, 90}, {18, 14, 54});
    // The neon sign.
    const char* sign = "KISS & CRY";
    for (int glow = 6; glow >= 1; --glow)
        c.text(sign, bold, 44, 330, 168, palette::label_pink, 0, 0.06f * (7 - glow));
    c.round_rect(180, 112, 480, 184, 12, {250, 120, 180}, 0.10f);
    c.text(sign, bold, 44, 330, 168, {255, 190, 225}, 0);
    c.text(sign, bold, 44, 330, 168, palette::label_pink, 0, 0.45f);
    c.sparkle(182, 116, 10, {255, 255, 255});
    c.sparkle(478, 180, 8, {255, 255, 255});
    c.grain(2, 21);
    c.write_tga(dir + "/kissncry.tga");
}

// ---- the skaters ----------------------------------------------------------------------------

// Sitting: thighs forward along the cushion, shins down to the floor, hands in her lap, her
// head up to the board.
std::vector<bone_aim> seated_aims(float lean) {
    return {
        {"spine", {0, 1, 0.05f + lean}, 0},      {"head", {0, 1, 0.22f}, 0},
        {"leftthigh", {0.14f, -0.06f, -1}, 0},   {"rightthigh", {-0.14f, -0.06f, -1}, 0},
        {"leftshin", {0.04f, -1, 0.1f}, 0},      {"rightshin", {-0.04f, -1, 0.1f}, 0},
        {"leftarm", {0.28f, -1, -0.3f}, 0},      {"rightarm", {-0.28f, -1, -0.3f}, 0},
        {"leftforearm", {-0.3f, -0.35f, -1}, 0}, {"rightforearm", {0.3f, -0.35f, -1}, 0},
    };
}

// The player's skater, seated: the shared rig branch, placed and turned at its loconull.
void seated_skater(lws_scene& s, int first_index, float x, float y, float z, float h) {
    skater_branch(s, first_index, {lws_key_at(0, x, y, z, h)},
                  skater_aimed_pose({}, seated_aims(0)));
}

// The star's body and skirt, the star's build with images of her own: copies of her default
// look in routine/ under the prefix "caly", so that the player's costume never shows on her.
void write_star_bodies(const std::string& routine, const std::string& dir) {
    auto own = [&](const std::string& image) {
        std::ifstream in(routine + "/" + image, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        write_binary_file(dir + "/caly" + image, bytes);
        return "caly" + image;
    };
    const body_shape star = {1, 1, 1, 1, 1, 1};
    skater_body_mesh(star, [&](const char*, const char* image) {
        return own(image);
    }).write(dir + "/calyfig.lwo");
    skater_skirt_mesh(own("skirt.tga")).write(dir + "/calyskirt.lwo");
}

// The star beside the player: her own null, body and skirt over the rig's bones, seated and
// clapping over the screen's frames (the code loops them).
std::string star_scene() {
    lws_scene s;
    s.firstframe = first_frame;
    s.lastframe = introend;
    auto item = [&](lws_kind kind, const char* name, int parent) {
        lws_item it;
        it.kind = kind;
        it.name = name;
        it.parent = parent;
        it.keys = {lws_key_at(first_frame, 0, 0, 0)};
        s.items.push_back(it);
    };
    item(lws_kind::null, "calyloco", 0);
    item(lws_kind::object, "calyfig.lwo", 1);
    // Three claps a loop: hands apart, together; the head nods with them.
    std::vector<bone_aim> apart = seated_aims(0.04f), together = apart;
    auto set = [](std::vector<bone_aim>& v, const char* bone, float x, float y, float z) {
        for (bone_aim& a : v)
            if (!std::strcmp(a.bone, bone)) a.dir[0] = x, a.dir[1] = y, a.dir[2] = z;
    };
    set(apart, "leftforearm", 0.45f, 0.55f, -1);
    set(apart, "rightforearm", -0.45f, 0.55f, -1);
    set(together, "leftforearm", -0.55f, 0.5f, -1);
    set(together, "rightforearm", 0.55f, 0.5f, -1);
    set(together, "head", 0, 1, 0.05f);
    const skater_pose poses[2] = {skater_aimed_pose({}, apart), skater_aimed_pose({}, together)};
    std::vector<skater_pose_key> keys;
    const int loop = introend - first_frame;
    for (int c = 0; c <= 6; ++c) keys.push_back({first_frame + loop * c / 6, poses[c % 2]});
    for (lws_item& b : skater_bone_items(keys)) s.items.push_back(std::move(b));
    item(lws_kind::object, "calyskirt.lwo", 1);
    return lws_write(s);
}

// The player's skater as altskatr.lws: the rig branch alone, seated, at the null's origin.
std::string player_scene() {
    lws_scene s;
    s.firstframe = first_frame;
    s.lastframe = introend;
    seated_skater(s, 1, 0, 0, 0, 0);
    return lws_write(s);
}

// ---- the scene ------------------------------------------------------------------------------

// A button that glides in from the right by introend and out again.
std::vector<lws_motion_key> button_keys(float x, float y, int index) {
    int arrive = first_frame + 24 + index * 4;
    int leave = introend + 4 + index * 3;
    return {lws_key_eased(first_frame, x + 60, y, plane_z),
            lws_key_eased(arrive - 14, x + 60, y, plane_z),
            lws_key_eased(arrive, x, y, plane_z),
            lws_key_eased(introend, x, y, plane_z),
            lws_key_eased(leave, x, y, plane_z),
            lws_key_eased(last_frame, x + 70, y, plane_z)};
}

void write_scene(const std::string& dir) {
    lws_scene s;
    s.firstframe = first_frame;
    s.lastframe = last_frame;
    s.ambient = true;
    s.ambcolour[0] = 230, s.ambcolour[1] = 220, s.ambcolour[2] = 255;
    s.ambintensity = lws_plain(0.4f);

    // 1-5 the default skater (the rig branch), then everything else by its number.
    seated_skater(s, 1, seat_player, seated_loco_y, plane_z - 3.0f, seat_turn);
    int n = skater_branch_entries + static_cast<int>(skater_bones().size());
    auto add = [&](lws_item it) {
        s.items.push_back(std::move(it));
        return ++n;
    };
    lws_item seat;
    seat.kind = lws_kind::null;
    seat.name = "withcalynull";
    seat.keys = {lws_key_at(0, seat_player, seated_loco_y, plane_z - 3.0f, seat_turn)};
    add(seat);
    lws_item beside = seat;
    beside.name = "calywithyounull";
    beside.keys = {lws_key_at(0, seat_star, seated_loco_y, plane_z - 3.0f, -seat_turn)};
    add(beside);

    add(lws_object("bench.lwo",
                   {lws_key_at(0, (seat_player + seat_star) / 2, floor_y, plane_z - 5.0f)}));
    add(lws_object("carpet.lwo", {lws_key_at(0, -4, floor_y - 0.05f, plane_z - 2)}));
    add(lws_object("flowers.lwo", {lws_key_at(0, -26.5f, floor_y, plane_z - 4, 20)}));
    lws_item more = lws_object("flowers.lwo", {lws_key_at(0, 11, floor_y, plane_z - 4, -35)});
    add(more);

    add(lws_object("kncboard.lwo", {lws_key_at(0, 0, 0, plane_z + 0.4f)}));
    for (int k = 0; k < 8; ++k) {
        static char names[8][16];
        std::snprintf(names[k], sizeof names[k], "judge%d.lwo", k + 1);
        add(lws_object(names[k], {lws_key_at(0, (k - 3.5f) * card_step, cards_y, plane_z)}));
    }
    add(lws_object("kncname.lwo", {lws_key_at(0, -17, row2_y, plane_z)}));
    add(lws_object("ovrallscr.lwo", {lws_key_at(0, 20, row2_y, plane_z)}));

    // The way on: the three leaving buttons share one place (one shows at a time).
    const float bx = 35.5f;
    add(lws_object("butbka.lwo", button_keys(bx, 42, 0)));
    add(lws_object("butbka2.lwo", button_keys(bx, 42, 0)));
    add(lws_object("butbka3.lwo", button_keys(bx, 42, 0)));
    add(lws_object("butbook.lwo", button_keys(bx, 36, 1)));
    add(lws_object("butexit.lwo", button_keys(bx, 30, 2)));

    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.keys = {lws_key_eased(first_frame, -34, 78, -40, 18, 24),
                lws_key_eased(first_frame + 25, -10, 52, -6, 6, 9),
                lws_key_eased(introend, 0, 44, 10, 0, 3),
                lws_key_eased(last_frame, 24, 58, -20, -14, 12)};
    cam.zoom = lws_plain(3.2f);
    add(cam);

    lws_item key;
    key.kind = lws_kind::light;
    key.name = "key light";
    key.keys = {lws_key_at(0, -40, 160, -40, 25, 55, 0)};
    key.colour[0] = 255, key.colour[1] = 244, key.colour[2] = 250;
    key.intensity = lws_plain(1.0f);
    add(key);
    lws_item fill;
    fill.kind = lws_kind::light;
    fill.name = "fill light";
    fill.keys = {lws_key_at(0, 80, 40, -40, -45, 15, 0)};
    fill.colour[0] = 180, fill.colour[1] = 190, fill.colour[2] = 255;
    fill.intensity = lws_plain(0.6f);
    add(fill);
    add(skater_front_light());

    write_text_file(dir + "/kissncry.lws", lws_write(s));
}

} // namespace

void write_kissncry(const std::string& out) {
    const std::string dir = out + "/kissncry";
    const std::string routine = out + "/routine";
    write_backdrop(dir);
    write_bench(dir);
    write_flowers(dir);
    write_carpet(dir);
    write_board(dir);
    for (int k = 1; k <= 8; ++k)
        write_card(dir, "judge" + std::to_string(k), card_w, card_h, waiting_card(64, 32));
    write_card(dir, "ovrallscr", 16, 4, waiting_card(128, 32));
    write_card(dir, "kncname", 28, 3.5f, name_plate());

    write_rim(dir);
    const struct {
        const char* object;
        const char* face;
    } buttons[] = {{"butbka.lwo", "Return"},
                   {"butbka2.lwo", "To Awards"},
                   {"butbka3.lwo", "Back To\nCreate Program"},
                   {"butbook.lwo", "Snapshot"},
                   {"butexit.lwo", "Exit Game"}};
    for (const auto& b : buttons) {
        std::string stem(b.object, std::strlen(b.object) - 4);
        button_face(b.face).write_tga(dir + "/" + stem + ".tga");
        write_slab(dir + "/" + b.object, stem + ".tga", stem, 16, 4);
    }
    write_scene(dir);

    // The player's skater, in both folders that may be searched for her, and the star.
    write_text_file(dir + "/altskatr.lws", player_scene());
    write_text_file(routine + "/altskatr.lws", player_scene());
    write_star_bodies(routine, dir);
    write_text_file(dir + "/altcaly.lws", star_scene());
}
