#pragma once
// The state machine of screens: 19 states, each a row {init, update, exit}. A change is
// requested at any time and carried out at the start of the next tick: the old state's
// exit, then the new state's init, then its first update.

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

struct state_row {
    const char* name;
    void (*init)();
    void (*update)();
    void (*exit)();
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

// Tests replace the table's operations to watch the order of calls.
state_row* state_table_rows();
