// Every screen of the game, in state order. A screen is defined by the module that owns it
// (its operations and its buttons' handlers); this list is the one place that puts each one
// into its state. An empty entry shows the state's placeholder.
#include "program/screens.h"

#include "flow/game_hooks.h"
#include "flow/menus.h"
#include "flow/ripple.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/editor/editor.h"
#include "game/rink/rink.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "game/skater/createskater.h"

#include <iterator>

namespace {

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
    /*  9 performance   */ nullptr,
    /* 10 kissandcry    */ nullptr,
    /* 11 awards        */ &awards_screen,
    /* 12 splash        */ &splash_screen,
    /* 13 intromovie    */ nullptr,
    /* 14 ripple        */ &ripple_screen,
    /* 15 options       */ &options_screen,
    /* 16 credits       */ nullptr,
    /* 17 winmovie      */ nullptr,
    /* 18 justskate     */ &justskate_screen,
};
// clang-format on
static_assert(std::size(screen_list) == statecount);

// What start-up, shutdown, the main loop and the menus take from the game's subsystems (the
// skater, the move catalogue and routine files, the scrapbook), set here by name as each
// arrives. The skater's and the scrapbook's are not built yet.
constexpr game_hooks_t game_hooks_list = {
    .seqlist_read = seqlist_read,
    .catalogue_read = catalogue_read,
    .catalogue_free = catalogue_free,
};

} // namespace

void screens_install() {
    state_install(screen_list);
    game_hooks = game_hooks_list;
}
