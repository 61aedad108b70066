// The four introduction screens of the ladder (states 5 to 8): the round's scene with its
// backdrop, the board of the three rivals drawn for it, the texture movie at 24 pictures a
// second of game time, and the buttons that start the competition performance.
#include "game/competition/ladder.h"

#include "app/memory.h"
#include "app/paths.h"
#include "app/tunables/competition.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/render/display.h"
#include "engine/scene/camera.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/menus.h"
#include "flow/screen.h"
#include "flow/sprites.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// What an introduction screen holds from its init to its exit.
struct intro_state {
    std::uint16_t* backdrop = nullptr;
    int backdropw = 0, backdroph = 0;
    sprite* font = nullptr;
    int fontcount = 0;
} intro;

// The round whose rivals the board shows: the ladder's, kept inside the table.
const competition_round& current_round() {
    int r = roundnum < 0 ? 0 : roundnum >= round_count ? round_count - 1 : roundnum;
    return competition_rounds[r];
}

// The screen's own row: its directory, backdrop and scene.
const competition_round& screen_round() {
    int r = curstate - st_regionals;
    return competition_rounds[r < 0 ? 0 : r >= round_count ? round_count - 1 : r];
}

draw_target texture_target(const mat* m) {
    draw_target t;
    mat_texture_info(m, &t.width, &t.height, nullptr, &t.pixels);
    t.pitch = t.width;
    return t;
}

// The board: ten24.tsp in the layout of the score textures (all six share it), each rival's
// total and name drawn over the plates' own pictures.
void draw_board() {
    {
        dir_scope in("helperobj");
        intro.fontcount = spriteset_load("ten24.tsp", &intro.font);
    }
    mat* layout =
        tree_mat(tree_find_body(board_rows[0].score_object), board_rows[0].score_material);
    spriteset_to_texture(intro.font, intro.fontcount, layout->mhflags);
    for (int k = 0; k < rival_count; ++k) {
        const board_row& row = board_rows[k];
        mat* name = tree_mat(tree_find_body(row.name_object), row.name_material);
        mat* score = tree_mat(tree_find_body(row.score_object), row.score_material);
        board_write(intro.font, intro.fontcount, rivals[k], texture_target(name),
                    texture_target(score));
        tex_reload(name);
        tex_reload(score);
    }
}

void generate_rivals(const competition_round& r) {
    rivals_draw(r, rivals, game_random);
    draw_board();
}

void intro_init() {
    sounds_stop();
    drawcursor = 1;
    const competition_round& own = screen_round();
    intro = {};
    {
        dir_scope in(own.dir);
        intro.backdrop = image_load_screen(own.backdrop, &intro.backdropw, &intro.backdroph, 1);
    }
    screen_load(own.dir, own.scene, false);
    mat* movie = tree_mat(tree_find_body("glamseq.lwo"), "movie");
    curmovie.target = const_cast<mat*>(tex_saved(movie->mid));
    scenescreen.scene->pos.y -= 14.5f;
    generate_rivals(current_round());
    screen_scene_update();
    // The introductions start the carried movie count afresh (home does the same).
    movieaccum = 0;
    moviestarted = 0;
    movie_open();
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scenescreen.scene);
}

void intro_update() {
    camera_update();
    screen_tick();
    screen_scene_update();
    for (int n = movie_steps(&movieaccum, framenum, frameden, intro_movie_rate); n > 0; --n)
        movie_next_frame();
    if (intro.backdrop) overlaylist_add(0, 0, intro.backdrop, intro.backdropw, intro.backdroph, 0);
    screen_draw();
}

void intro_exit() {
    spriteset_free(intro.font, intro.fontcount);
    sounds_stop();
    screen_drop_debug_rows();
    screen_release();
    if (intro.backdrop) mem_free(intro.backdrop);
    intro = {};
    movie_close();
}

constexpr button_hook intro_buttons[] = {{bh_compintro_click, compintro_click}};

} // namespace

void compintro_click(int, tree* node) {
    if (!node || node->button < 0 || node->button >= button_count) return;
    if (std::strcmp(buttontable[node->button].object, "butcomp.lwo") != 0) return;
    compete = 1;
    rinknum = competition_rink;
}

constexpr screen_ops regionals_screen = {intro_init, intro_update, intro_exit, intro_buttons,
                                         std::size(intro_buttons)};
constexpr screen_ops sectionals_screen = {intro_init, intro_update, intro_exit, intro_buttons,
                                          std::size(intro_buttons)};
constexpr screen_ops nationals_screen = {intro_init, intro_update, intro_exit, intro_buttons,
                                         std::size(intro_buttons)};
constexpr screen_ops worlds_screen = {intro_init, intro_update, intro_exit, intro_buttons,
                                      std::size(intro_buttons)};
