// The awards screen (state 11): the podium with the player's skater on the place she won and
// two different award skaters, drawn from six scenes, on the other two. The whole scene
// loops; leaving it moves the ladder on.
#include "game/competition/ladder.h"

#include "app/memory.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/competition.h"
#include "engine/model/image.h"
#include "engine/scene/camera.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/screen.h"
#include "game/scrapbook/scrapbook.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

struct awards_state {
    std::uint16_t* backdrop = nullptr;
    int backdropw = 0, backdroph = 0;
    bool leaving = false;
} awards;

void awards_init() {
    const int i = rand_int(award_scene_count);
    const int a = rand_int(award_scene_count - 1);
    awards = {};
    {
        dir_scope in("awards");
        awards.backdrop = image_load_screen("awards.tga", &awards.backdropw, &awards.backdroph, 1);
    }
    screen_load("awards", "awards.lws", false);
    scenescreen.scene->pos.y -= 14.5f;
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scenescreen.scene);
    screen_scene_update();

    tree* podium[rival_count];
    for (int k = 0; k < rival_count; ++k) podium[k] = tree_find_root(podium_nulls[k]);
    tree* player = tree_find_root("bodheadingnull");

    const podium_plan plan = awards_plan(youplaced, i, a);
    tree_unlink(player);
    linkchildtoparent(player, podium[plan.player]);
    // screen_load left the current directory in "awards".
    for (int k = 0; k < 2; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "awalts%d.lws", plan.award_scene[k]);
        linkchildtoparent(lws_load(name), podium[plan.award_null[k]]);
    }

    seq_set_range(scenescreen.scene, stframe, endframe);
    seq_set_repeat(scenescreen.scene, 0);
    seq_start(scenescreen.scene);
    screen_scene_update();
}

void awards_update() {
    // Every node loops while the screen shows the ceremony; a looping exit animation would
    // never end, so once the screen is leaving the animation plays once and the change of
    // screen follows it.
    if (scenescreen.scenephase == 2 && !awards.leaving) {
        seq_set_repeat(scenescreen.scene, 1);
        awards.leaving = true;
    }
    camera_update();
    screen_tick();
    screen_scene_update();
    if (awards.backdrop)
        overlaylist_add(0, 0, awards.backdrop, awards.backdropw, awards.backdroph, 0);
    screen_draw();
}

void awards_exit() {
    if (awards.backdrop) mem_free(awards.backdrop);
    awards = {};
    sounds_stop();
    competition_after_awards();
    screen_drop_debug_rows();
    screen_release();
}

// "Return" only leads on; the snapshot is the one button with work of its own.
void awards_click(int, tree* node) {
    if (node && node->button >= 0 && !std::strcmp(buttontable[node->button].object, "butbook.lwo"))
        scrap_snapshot(scrap_awards);
}

constexpr button_hook awards_buttons[] = {{bh_awards_click, awards_click}};

} // namespace

constexpr screen_ops awards_screen = {awards_init, awards_update, awards_exit, awards_buttons,
                                      std::size(awards_buttons)};
