#include "content/stock/competition/intro_screen.h"

#include "content/stock/common/glam.h"
#include "content/stock/common/mesh.h"
#include "content/stock/skater/rig.h"
#include "content/writers/text_files.h"
#include "flow/screen.h"
#include "game/competition/ladder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The camera at the end of the introduction, looking straight ahead; everything is placed
// by where it should stand on a 640 x 480 screen.
constexpr float cam_y = 71;

struct spot {
    float x, y, z;
};
spot on_screen(float sx, float sy, float depth) {
    const float k = 1 / comp::pixels_per_unit(depth);
    return {(sx - 320) * k, cam_y + (240 - sy) * k, depth};
}

// The board: each texel of the plates two pixels wide, so the 13-pixel font reads clearly.
constexpr float board_depth = 100;
constexpr float texel_pixels = 2;
constexpr comp::texel_rect name_rect = {256, 64, 4, 16, 234, 44};
constexpr comp::texel_rect score_rect = {64, 64, 0, 16, 48, 44};
constexpr float row_top[rival_count] = {96, 160, 224}; // screen rows of the plates' tops
constexpr float name_left = 40, score_left = 506;

// The skater on her ice at the lower left, the movie beside her.
constexpr float skater_depth = 200, skater_sx = 104, skater_heading = 20;
constexpr float movie_depth = 150, movie_sx = 262, movie_sy = 378, movie_pixels = 150;

// The buttons' column at the lower right.
struct button_place {
    const char* object;
    float sy, w, h; // centre row and size in screen pixels
};
constexpr float button_sx = 500;

// Frames: a short introduction and a quicker exit, as the menus have.
constexpr int intro_frames = 20, exit_frames = 8;

canvas name_plate(const plate_look& l, int rank) {
    canvas c(256, 64, l.bottom);
    const comp::texel_rect& r = name_rect;
    c.vgradient(r.u0, r.v0, r.u1, r.v1, l.top, l.bottom);
    c.vgradient(r.u0, r.v0, r.u1, r.v0 + 6, mix(l.top, {255, 255, 255}, 0.18f), l.top);
    for (int x = r.u0; x < r.u1; ++x) {
        c.set(x, r.v0, l.frame), c.set(x, r.v1 - 1, l.frame);
        c.set(x, r.v0 + 2, l.glint), c.set(x, r.v1 - 3, l.glint);
    }
    for (int y = r.v0; y < r.v1; ++y) c.set(r.u0, y, l.frame), c.set(r.u1 - 1, y, l.frame);
    // The place badge left of the name.
    const float bx = 16, by = (r.v0 + r.v1) / 2.0f;
    c.ellipse(bx, by, 10, 10, mix(l.badge[rank], {40, 30, 20}, 0.35f));
    c.ellipse(bx, by, 9, 9, l.badge[rank]);
    c.ellipse(bx - 2, by - 3, 4, 3, mix(l.badge[rank], {255, 255, 255}, 0.5f), 0.6f);
    const std::string digit(1, static_cast<char>('1' + rank));
    c.text(digit, comp::bold, 13, bx, by + 5, l.badge_ink, 0);
    if (l.pinned) {
        c.ellipse(118, r.v0 + 1.5f, 3.2f, 3.2f, {200, 40, 40});
        c.ellipse(117, r.v0 + 0.5f, 1.2f, 1.2f, {255, 170, 170});
    }
    c.no_black();
    return c;
}

canvas score_plate(const plate_look& l) {
    canvas c(64, 64, l.bottom);
    const comp::texel_rect& r = score_rect;
    c.vgradient(r.u0, r.v0, r.u1, r.v1, mix(l.top, {0, 0, 0}, 0.25f),
                mix(l.bottom, {0, 0, 0}, 0.2f));
    for (int x = r.u0; x < r.u1; ++x) {
        c.set(x, r.v0, l.frame), c.set(x, r.v1 - 1, l.frame);
        c.set(x, r.v0 + 2, l.glint), c.set(x, r.v1 - 3, l.glint);
    }
    for (int y = r.v0; y < r.v1; ++y) c.set(r.u0, y, l.frame), c.set(r.u1 - 1, y, l.frame);
    if (l.pinned) c.ellipse(24, r.v0 + 1.5f, 2.6f, 2.6f, {40, 90, 200});
    c.no_black();
    return c;
}

// The movie's medallion: a square of the movie's frames, facing the camera.
void write_movie_object(const std::string& dir, const std::string& base, float side) {
    mesh_builder m;
    surface_desc s;
    s.name = "movie";
    s.image = base + "0001.tga (sequence)";
    s.size[0] = s.size[1] = side;
    s.lumi = 255;
    const int surf = m.surface(s);
    const float h = side / 2;
    int a = m.point(-h, h, 0), b = m.point(h, h, 0), c = m.point(h, -h, 0), e = m.point(-h, -h, 0);
    m.quad(a, b, c, e, surf);
    m.write(dir + "/glamseq.lwo");
}

// An object that glides in from the right during the introduction (arriving by `arrive`) and
// drifts off to the right on the way out.
std::vector<lws_motion_key> glide(spot p, int first, int arrive, int introend, int last,
                                  float in_x) {
    const int start = std::max(first, arrive - intro_frames * 2 / 3);
    std::vector<lws_motion_key> keys;
    if (start > first) keys.push_back(lws_key_eased(first, p.x + in_x, p.y, p.z + 20));
    keys.push_back(lws_key_eased(start, p.x + in_x, p.y, p.z + 20));
    keys.push_back(lws_key_eased(arrive, p.x, p.y, p.z));
    keys.push_back(lws_key_eased(introend, p.x, p.y, p.z));
    keys.push_back(lws_key_eased(last, p.x + in_x / 3, p.y, p.z + 6));
    return keys;
}

} // namespace

void write_intro_screen(const std::string& outdir, const intro_look& look) {
    const competition_round& round = *look.round;
    const std::string dir = outdir + "/" + round.dir;
    const int introend = screen_introend(round.state);
    const int first = introend - intro_frames, last = introend + exit_frames;

    canvas back(640, 480);
    look.paint_backdrop(back);
    back.write_tga(dir + "/" + round.backdrop);

    lws_scene s;
    s.firstframe = first;
    s.lastframe = last;
    int entries = 0; // ParentObject numbering: objects, nulls, cameras and lights

    // The skater on her patch of ice.
    {
        const spot f = on_screen(skater_sx, 0, skater_depth);
        lws_motion_key k = lws_key_at(0, f.x, comp::floor_y, f.z, skater_heading);
        skater_branch(s, entries + 1, {k}, skater_standing_pose());
        entries += skater_branch_entries;
        comp::write_ice_disc(dir, "compice", 15, look.ice_rim);
        s.items.push_back(
            lws_object("compice.lwo", {lws_key_at(0, f.x, comp::floor_y - 0.05f, f.z)}));
        ++entries;
    }

    // The texture movie: it grows into place.
    {
        std::vector<canvas> frames;
        for (int f = 0; f < intro_movie_frames; ++f) frames.push_back(look.movie_frame(f));
        write_texture_movie(dir, look.movie, frames);
        const spot p = on_screen(movie_sx, movie_sy, movie_depth);
        write_movie_object(dir, look.movie, movie_pixels / comp::pixels_per_unit(movie_depth));
        lws_motion_key a = lws_key_eased(first, p.x, p.y, p.z, 0, 0, -40);
        a.v[6] = a.v[7] = a.v[8] = 0.2f;
        s.items.push_back(lws_object("glamseq.lwo", {a, lws_key_eased(introend, p.x, p.y, p.z)}));
        ++entries;
    }

    // The board: three rows of a name plate and a score plate.
    const float texel = texel_pixels / comp::pixels_per_unit(board_depth);
    comp::write_rim(dir + "/comprim.tga", look.rim_top, look.rim_bottom);
    for (int k = 0; k < rival_count; ++k) {
        const board_row& row = board_rows[k];
        const std::string name_image = std::string(row.name_material) + ".tga";
        const std::string score_image = std::string(row.score_material) + ".tga";
        name_plate(look.plates, k).write_tga(dir + "/" + name_image);
        score_plate(look.plates).write_tga(dir + "/" + score_image);
        comp::write_plate(dir + "/" + row.name_object, row.name_material, name_image, name_rect,
                          texel, texel, "comprim.tga");
        comp::write_plate(dir + "/" + row.score_object, row.score_material, score_image, score_rect,
                          texel, texel, "comprim.tga");
        const float cy = row_top[k] + (name_rect.v1 - name_rect.v0) * texel_pixels / 2;
        const spot np = on_screen(name_left + (name_rect.u1 - name_rect.u0) * texel_pixels / 2, cy,
                                  board_depth);
        const spot sp = on_screen(score_left + (score_rect.u1 - score_rect.u0) * texel_pixels / 2,
                                  cy, board_depth);
        const int arrive = first + 8 + 3 * k;
        s.items.push_back(
            lws_object(row.name_object, glide(np, first, arrive, introend, last, 70)));
        s.items.push_back(
            lws_object(row.score_object, glide(sp, first, arrive + 1, introend, last, 70)));
        entries += 2;
    }

    // The buttons.
    std::vector<button_place> places;
    if (look.new_draw)
        places = {{"butcomp.lwo", 312, 220, 40},
                  {"butstart.lwo", 360, 200, 40},
                  {"butbka.lwo", 408, 200, 40},
                  {"butexit.lwo", 456, 200, 40}};
    else
        places = {{"butcomp.lwo", 323, 220, 46},
                  {"butbka.lwo", 381, 200, 44},
                  {"butexit.lwo", 439, 200, 44}};
    const float unit = 1 / comp::pixels_per_unit(board_depth);
    for (size_t i = 0; i < places.size(); ++i) {
        const button_place& b = places[i];
        const char* face = !std::strcmp(b.object, "butcomp.lwo")    ? look.compete_face
                           : !std::strcmp(b.object, "butstart.lwo") ? "New Draw"
                           : !std::strcmp(b.object, "butbka.lwo")   ? "Activities"
                                                                    : "Exit Game";
        const std::string stem(b.object, std::strlen(b.object) - 4);
        comp::button_face(face, look.buttons).write_tga(dir + "/" + stem + ".tga");
        // The whole face, stretched to the button's size on screen.
        const comp::texel_rect whole = {256, 64, 0, 0, 256, 64};
        comp::write_plate(dir + "/" + b.object, stem, stem + ".tga", whole, b.w * unit / 256,
                          b.h * unit / 64, "comprim.tga");
        const spot p = on_screen(button_sx, b.sy, board_depth);
        s.items.push_back(lws_object(
            b.object, glide(p, first, first + 12 + 2 * static_cast<int>(i), introend, last, 60)));
        ++entries;
    }

    // The camera settles from a little above and behind, and leans in on the way out.
    s.items.push_back(comp::camera({lws_key_eased(first, 0, cam_y + 9, -24, 0, 6),
                                    lws_key_eased(introend, 0, cam_y, 0),
                                    lws_key_eased(last, 0, cam_y - 2, 22, 0, -2)}));
    comp::add_lights(s);
    write_text_file(dir + "/" + round.scene, lws_write(s));
}
