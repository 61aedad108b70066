#include "flow/state.h"

#include "app/input.h"
#include "app/messages.h"
#include "app/tunables.h"
#include "flow/placeholder.h"
#include "flow/screens.h"

#include <iterator>

int curstate = state_none;
int statepending = 1;
int staterunning = 1;
int stateframes = 0;

namespace {

// clang-format off
//                                   init                   update                   exit
state_row state_table[] = {
    /*  0 */ {"home",          home_init,          home_update,          home_exit},
    /*  1 */ {"activities",    activities_init,    activities_update,    activities_exit},
    /*  2 */ {"createskater",  createskater_init,  createskater_update,  createskater_exit},
    /*  3 */ {"createroutine", createroutine_init, createroutine_update, createroutine_exit},
    /*  4 */ {"scrapbook",     scrapbook_init,     scrapbook_update,     scrapbook_exit},
    /*  5 */ {"regionals",     regionals_init,     regionals_update,     regionals_exit},
    /*  6 */ {"sectionals",    sectionals_init,    sectionals_update,    sectionals_exit},
    /*  7 */ {"nationals",     nationals_init,     nationals_update,     nationals_exit},
    /*  8 */ {"worlds",        worlds_init,        worlds_update,        worlds_exit},
    /*  9 */ {"performance",   performance_init,   performance_update,   performance_exit},
    /* 10 */ {"kissandcry",    kissandcry_init,    kissandcry_update,    kissandcry_exit},
    /* 11 */ {"awards",        awards_init,        awards_update,        awards_exit},
    /* 12 */ {"splash",        splash_init,        splash_update,        splash_exit},
    /* 13 */ {"intromovie",    intromovie_init,    intromovie_update,    intromovie_exit},
    /* 14 */ {"ripple",        ripple_init,        ripple_update,        ripple_exit},
    /* 15 */ {"options",       options_init,       options_update,       options_exit},
    /* 16 */ {"credits",       credits_init,       credits_update,       credits_exit},
    /* 17 */ {"winmovie",      winmovie_init,      winmovie_update,      winmovie_exit},
    /* 18 */ {"justskate",     justskate_init,     justskate_update,     justskate_exit},
};
// clang-format on
static_assert(std::size(state_table) == statecount);

bool valid(int s) { return s >= 0 && s < statecount; }

} // namespace

state_row* state_table_rows() { return state_table; }

const char* state_name(int s) { return valid(s) ? state_table[s].name : "none"; }

void state_request(int s) {
    statepending = 1;
    state2 = s;
    state = s;
    fpshigh = 0.0f;
}

int state_tick() {
    if (statepending) {
        trace("changestate %d to %d", curstate, state2);
        if (valid(curstate)) {
            trace("^^^^^^^^^    begin state %d exit    ^^^^^^^^^", curstate);
            state_table[curstate].exit();
            trace("VVVVVVVVV    end state %d exit    VVVVVVVVV", curstate);
        }
        // Read only now, so a request made by the exit redirects the change in progress.
        statepending = 0;
        curstate = state2;
        if (!valid(curstate)) {
            staterunning = 0;
            return 0;
        }
        trace("^^^^^^^^^    begin state %d init    ^^^^^^^^^", curstate);
        state_table[curstate].init();
        stateframes = 0;
        trace("VVVVVVVVV    end state %d init    VVVVVVVVV", curstate);
    }
    if (staterunning) {
        state_table[curstate].update();
        if (stateframes < stateframes_max) ++stateframes;
    }
    return staterunning;
}

void state_debug_keys(int key, int shift) {
    if (!enabledebprint) return;
    if (keychange[key_escape] && keystate[key_escape]) state_request(-1);
    if (key >= key_1 && key <= key_1 + 8)
        state_request((key - 1) + 10 * shift);
    else if (key == key_0)
        state_request(10 * shift);
}

void state_reset() {
    curstate = state_none;
    statepending = 1;
    staterunning = 1;
    stateframes = 0;
    state2 = 0;
    state = 0;
}
