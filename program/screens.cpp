// Every screen of the game, in state order. A screen is defined by the module that owns it
// (its operations and its buttons' handlers); this list is the one place that puts each one
// into its state. An empty entry shows the state's placeholder.
#include "program/screens.h"

#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/menus.h"
#include "flow/ripple.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/editor/editor.h"
#include "game/performance/kissandcry.h"
#include "game/performance/performance.h"
#include "game/rink/rink.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "game/skater/createskater.h"
#include "game/skater/look.h"
#include "media/movie.h"

#include <iterator>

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
    /*  4 scrapbook     */ nullptr,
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

// What start-up, shutdown, the main loop and the menus take from the game's subsystems (the
// skater, the move catalogue and routine files, the scrapbook), set here by name as each
// arrives. The scrapbook's is not built yet.
constexpr game_hooks_t game_hooks_list = {
    .seqlist_read = seqlist_read,
    .catalogue_read = catalogue_read,
    .catalogue_free = catalogue_free,
    .skater_colours_from_tunables = look_colours_from_tunables,
    .skater_prepare_scene = look_prepare_scene,
    .skater_release_textures = look_release_all,
    .skater_menu_look = look_on_scene,
};

} // namespace

void screens_install() {
    state_install(screen_list);
    game_hooks = game_hooks_list;
    movie_hooks.request_state = state_request;
    movie_hooks.set_drawcursor = [](int on) { drawcursor = on; };
}
