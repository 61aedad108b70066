#pragma once
// The state machine of screens: 19 states, each a row {init, update, exit}. A change is
// requested at any time and carried out at the start of the next tick: the old state's
// exit, then the new state's init, then its first update.
//
// The machine knows the states' names but none of their screens: each screen's own module
// defines its screen_ops, and the program installs one per state at start-up. A state with
// no screen installed shows the placeholder (flow/placeholder.h).

constexpr int statecount = 19;
constexpr int state_none = -1000000; // curstate before the first tick
constexpr int stateframes_max = 1000000000;

enum state_id : int {
    st_home = 0,
    st_activities = 1,
    st_createskater = 2,
    st_createroutine = 3,
    st_scrapbook = 4,
    st_regionals = 5,
    st_sectionals = 6,
    st_nationals = 7,
    st_worlds = 8,
    st_performance = 9,
    st_kissandcry = 10,
    st_awards = 11,
    st_splash = 12,
    st_intromovie = 13,
    st_ripple = 14,
    st_options = 15,
    st_credits = 16,
    st_winmovie = 17,
    st_justskate = 18,
};

struct button_hook; // flow/screen.h

// A screen as its state runs it: the three operations of its row, and the handlers it puts
// into the button table's slots. A null operation is skipped; a screen without buttons of its
// own has no hooks.
struct screen_ops {
    void (*init)() = nullptr;
    void (*update)() = nullptr;
    void (*exit)() = nullptr;
    const button_hook* buttons = nullptr;
    int nbuttons = 0;
};

extern int curstate;
extern int statepending;
extern int staterunning;
extern int stateframes;

void state_request(int s);
int state_tick();
void state_debug_keys(int key, int shift);
const char* state_name(int s);
// Back to the state before the first tick (tests).
void state_reset();

// Installs one screen per state, in state order (the program's list); a null entry leaves the
// state to the placeholder. Each installed screen's button hooks go into their slots.
void state_install(const screen_ops* const (&screens)[statecount]);
// The screen installed for a state, or null (the placeholder, or no such state).
const screen_ops* state_screen(int s);
