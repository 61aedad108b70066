// Every screen of the game, in state order. A screen is defined by the module that owns it
// (its operations and its buttons' handlers); this list is the one place that puts each one
// into its state. An empty entry shows the state's placeholder.
#include "program/screens.h"

#include "app/tunables/display.h"
#include "engine/model/image.h"
#include "engine/render/display.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/menus.h"
#include "flow/ripple.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/editor/editor.h"
#include "game/editor/file_dialogs.h"
#include "game/performance/kissandcry.h"
#include "game/performance/performance.h"
#include "game/rink/rink.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "game/scrapbook/scrapbook.h"
#include "game/skater/createskater.h"
#include "game/skater/look.h"
#include "game/skater/look_calls.h"
#include "media/movie.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The cut-scenes: one player, a row of the movie table for each state.
constexpr screen_ops intromovie_screen = {[] { movie_init(movie_intro); }, movie_update,
                                          movie_exit};
constexpr screen_ops credits_screen = {[] { movie_init(movie_credits); }, movie_update, movie_exit};
constexpr screen_ops winmovie_screen = {[] { movie_init(movie_win); }, movie_update, movie_exit};
static_assert(movie_table[movie_intro].state == st_intromovie &&
              movie_table[movie_credits].state == st_credits &&
              movie_table[movie_win].state == st_winmovie);
static_assert(movie_table[movie_intro].next == st_home &&
              movie_table[movie_credits].next == st_options &&
              movie_table[movie_win].next == st_home);

// clang-format off
//     state                 screen
constexpr const screen_ops* screen_list[] = {
    /*  0 home          */ &home_screen,
    /*  1 activities    */ &activities_screen,
    /*  2 createskater  */ &createskater_screen,
    /*  3 createroutine */ &createroutine_screen,
    /*  4 scrapbook     */ &scrapbook_screen,
    /*  5 regionals     */ &regionals_screen,
    /*  6 sectionals    */ &sectionals_screen,
    /*  7 nationals     */ &nationals_screen,
    /*  8 worlds        */ &worlds_screen,
    /*  9 performance   */ &performance_screen,
    /* 10 kissandcry    */ &kissandcry_screen,
    /* 11 awards        */ &awards_screen,
    /* 12 splash        */ &splash_screen,
    /* 13 intromovie    */ &intromovie_screen,
    /* 14 ripple        */ &ripple_screen,
    /* 15 options       */ &options_screen,
    /* 16 credits       */ &credits_screen,
    /* 17 winmovie      */ &winmovie_screen,
    /* 18 justskate     */ &justskate_screen,
};
// clang-format on
static_assert(std::size(screen_list) == statecount);

// Start-up: the skater scene prepared, then the player's own look (her "default.cos") put on
// it, so that the first screen already shows her.
void skater_prepare_and_wear() {
    look_prepare_scene();
    look_wear_saved();
}

// What start-up, shutdown, the main loop and the menus take from the game's subsystems (the
// skater, the move catalogue and routine files, the scrapbook), set here by name.
constexpr game_hooks_t game_hooks_list = {
    .seqlist_read = seqlist_read,
    .catalogue_read = catalogue_read,
    .catalogue_free = catalogue_free,
    .scrap_capture = [] { scrap_capture(backbuf, src16pitch, xres, yres); },
    .skater_colours_from_tunables = look_colours_from_tunables,
    .skater_prepare_scene = skater_prepare_and_wear,
    .skater_release_textures = look_release_all,
    .skater_menu_look = look_on_scene,
};

// What the create-skater screen takes from the skater's look, its costume files, the file
// dialogs and the scrapbook.
constexpr file_filter costume_filter[] = {{"costume files", "*.cos"}};

// The name of a file the dialog chose in the costume folder.
std::string chosen_name(const std::string& path) {
    char name[path_max] = {};
    path_basename(name, path.c_str());
    return name;
}

// True unless the dialog was cancelled: the look may have changed.
bool costume_load_event(int event) {
    if (event > 2) {
        costume_load("default.cos", scenescreen.scene, curstate);
        return true;
    }
    std::string path;
    if (!file_dialog_open_lower(costume_filter, 1, "costume", path)) return false;
    costume_load(chosen_name(path).c_str(), scenescreen.scene, curstate);
    return true;
}

void costume_save_event(int event) {
    if (event > 2) {
        costume_save("default.cos");
        return;
    }
    std::string path;
    if (file_dialog_save(costume_filter, 1, "costume", path))
        costume_save(chosen_name(path).c_str());
}

// The four costume buttons: left click (1) forward, right click (2) back.
void costume_button(const char* object, int code) {
    const bool back = code == 2;
    auto is = [object](const char* n) { return !std::strcmp(object, n); };
    if (is("butskirt.lwo"))
        look_change(look_skirt, back ? choice_op::previous : choice_op::next);
    else if (is("butleot.lwo"))
        look_change(look_leotard, back ? choice_op::previous_design : choice_op::next_design);
    else if (is("butacess.lwo"))
        look_change(look_leotard, back ? choice_op::previous_variant : choice_op::next_variant);
    else if (is("butskate.lwo"))
        look_change(look_boots, back ? choice_op::previous : choice_op::next);
}

// Composes a picture into the look entry whose texture has the given name.
void compose_into(const std::uint8_t* bgr, int width, int height, const char* texture) {
    for (look_group& g : look_groups)
        for (look_entry& e : g.entries)
            if (!std::strcmp(e.texture, texture)) {
                look_compose(bgr, width, height, e);
                return;
            }
}

bool open_face_dialog(const char* const* filters, int nfilters, char* path, int size) {
    file_filter f[4] = {};
    const int n = nfilters < 4 ? nfilters : 4;
    for (int i = 0; i < n; ++i) f[i] = {filters[2 * i], filters[2 * i + 1]};
    std::string chosen;
    if (!file_dialog_open_lower(f, n, "faces", chosen)) return false;
    std::snprintf(path, static_cast<std::size_t>(size), "%s", chosen.c_str());
    return true;
}

const createskater_calls_t createskater_calls_list = {
    .load_scripts = look_load_scripts,
    .release_scripts = look_release_scripts,
    .release_saved_copies = look_release_saved,
    .apply_costume = look_apply_costume,
    .globaltotexture = look_put_back,
    .sizetexmat = compose_into,
    .put_texture = look_put_direct,
    .body_type = [] { return look_body_type; },
    .set_body_type = [](int type) { look_body_type = type; },
    .load_body_types = look_load_body_types,
    .apply_body_type = [] { look_apply_body_type(scenescreen.scene, curstate); },
    .apply_face_rotation = look_apply_face_rotation,
    .restore_star_colours = look_restore_star_colours,
    .load_costume = costume_load_event,
    .save_costume = costume_save_event,
    .costume_click = costume_button,
    .leotard_step_back = [] { look_change(look_leotard, choice_op::previous); },
    .open_dialog_lower = open_face_dialog,
    .snapshot_costume = [] { scrap_snapshot(scrap_costume); },
};

} // namespace

void screens_install() {
    createskater_calls = createskater_calls_list;
    state_install(screen_list);
    game_hooks = game_hooks_list;
    movie_hooks.request_state = state_request;
    movie_hooks.set_drawcursor = [](int on) { drawcursor = on; };
}
