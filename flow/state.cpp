/*
 * Runs one screen at a time from a table indexed by state number. state_request only records the
 * wanted state; the next state_tick runs the old screen's exit and the new one's init, then the
 * update. A number outside the table ends the run: the old screen still exits, and state_tick
 * returns 0.
 */
#include "flow/state.h"

#include "app/input.h"
#include "app/messages.h"
#include "app/tunables/frame.h"
#include "app/tunables/state.h"
#include "flow/game_hooks.h"
#include "flow/placeholder.h"
#include "flow/screen.h"

#include <iterator>

int curstate = state_none;
int statepending = 1;
int staterunning = 1;
int stateframes = 0;

// The game's hooks (flow/game_hooks.h): the program installs them together with the screens.
game_hooks_t game_hooks;

namespace {

// The states' names, for traces and the placeholder.
// clang-format off
constexpr const char* state_names[] = {
    /*  0 */ "home",
    /*  1 */ "activities",
    /*  2 */ "createskater",
    /*  3 */ "createroutine",
    /*  4 */ "scrapbook",
    /*  5 */ "regionals",
    /*  6 */ "sectionals",
    /*  7 */ "nationals",
    /*  8 */ "worlds",
    /*  9 */ "performance",
    /* 10 */ "kissandcry",
    /* 11 */ "awards",
    /* 12 */ "splash",
    /* 13 */ "intromovie",
    /* 14 */ "ripple",
    /* 15 */ "options",
    /* 16 */ "credits",
    /* 17 */ "winmovie",
    /* 18 */ "justskate",
};
// clang-format on
static_assert(std::size(state_names) == statecount);

// The state table: the screen installed for each state; null shows the placeholder.
const screen_ops* state_table[statecount] = {};

bool valid(int s) {
    return s >= 0 && s < statecount;
}

// s must be valid, since it indexes the table unchecked.
const screen_ops& ops_of(int s) {
    return state_table[s] ? *state_table[s] : placeholder_screen;
}

void run(void (*op)()) {
    if (op) op();
}

} // namespace

// The table keeps the pointers, so each screen_ops must outlive its use here.
void state_install(const screen_ops* const (&screens)[statecount]) {
    for (int s = 0; s < statecount; ++s) {
        state_table[s] = screens[s];
        if (screens[s]) button_hooks_install(screens[s]->buttons, screens[s]->nbuttons);
    }
}

const screen_ops* state_screen(int s) {
    return valid(s) ? state_table[s] : nullptr;
}

const char* state_name(int s) {
    return valid(s) ? state_names[s] : "none";
}

// Asking for the current state is a change too: its exit and init run again.
void state_request(int s) {
    statepending = 1;
    state2 = s;
    state = s;
    fpshigh = 0.0f;
}

int state_tick() {
    if (statepending) {
        trace("changestate %d to %d", curstate, state2);
        // False on the first tick, when curstate is still state_none, so no exit runs then.
        if (valid(curstate)) {
            trace("^^^^^^^^^    begin state %d exit    ^^^^^^^^^", curstate);
            run(ops_of(curstate).exit);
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
        run(ops_of(curstate).init);
        // Zeroed after init, so the first update sees 0, while init still sees the old screen's
        // count.
        stateframes = 0;
        trace("VVVVVVVVV    end state %d init    VVVVVVVVV", curstate);
    }
    // A request made by init waits for the next tick, so the new screen still gets this update.
    if (staterunning) {
        run(ops_of(curstate).update);
        if (stateframes < stateframes_max) ++stateframes;
    }
    return staterunning;
}

void state_debug_keys(int key, int shift) {
    if (!enabledebprint) return;
    if (keychange[key_escape] && keystate[key_escape]) state_request(-1);
    // With key_1 equal to 2, key - 1 is the digit itself: at a shift of 1, digit 8 requests state
    // 18, and digit 9 requests 19, which is past the table and ends the run.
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
