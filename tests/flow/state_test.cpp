// State machine ordering: exits before inits, redirects made by an exit, requests outside
// the table, the debug keys.
#include "app/input.h"
#include "app/tunables.h"
#include "app/tunables/state.h"
#include "flow/state.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the order in which the state machine calls a screen's init, update and exit, using
// recorders that append their name and state number to one shared list. The fixture clears that
// list, saves the installed screens and puts the recorders in their place, then restores the
// screens after the test. Each test makes requests or sends keys, ticks the machine and compares
// the list or the state globals.
std::vector<std::string> calls;
const screen_ops* saved[statecount];
int redirect_from_exit = -1;

template <int S> void rec_init() {
    calls.push_back("init" + std::to_string(S));
}
template <int S> void rec_update() {
    calls.push_back("update" + std::to_string(S));
}
template <int S> void rec_exit() {
    calls.push_back("exit" + std::to_string(S));
    // The redirect fires once: it is cleared here so that a later exit does not repeat the
    // request.
    if (redirect_from_exit >= 0) {
        state_request(redirect_from_exit);
        redirect_from_exit = -1;
    }
}

template <int... S>
constexpr std::array<screen_ops, statecount> recorders(std::integer_sequence<int, S...>) {
    return {screen_ops{rec_init<S>, rec_update<S>, rec_exit<S>}...};
}
constexpr std::array<screen_ops, statecount> recording =
    recorders(std::make_integer_sequence<int, statecount>{});

void install_recorders() {
    const screen_ops* list[statecount];
    for (int i = 0; i < statecount; ++i) list[i] = &recording[i];
    state_install(list);
}

struct StateTest : testing::Test {
    void SetUp() override {
        tunables_reset();
        state_reset();
        calls.clear();
        redirect_from_exit = -1;
        // The screens have to be read before the recorders go in, or TearDown would reinstall the
        // recorders.
        for (int i = 0; i < statecount; ++i) saved[i] = state_screen(i);
        install_recorders();
    }
    void TearDown() override { state_install(saved); }
};

TEST_F(StateTest, FirstTickEntersStateZeroWithoutAnExit) {
    EXPECT_EQ(curstate, state_none);
    EXPECT_EQ(state_tick(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"init0", "update0"}));
    EXPECT_EQ(stateframes, 1);
}

TEST_F(StateTest, ExitRunsBeforeInitAndReenteringResetsTheFrameCount) {
    state_tick();
    state_tick();
    EXPECT_EQ(stateframes, 2);
    calls.clear();
    state_request(0);
    state_tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"exit0", "init0", "update0"}));
    EXPECT_EQ(stateframes, 1);
}

TEST_F(StateTest, OnlyTheLastRequestCountsAndAnExitMayRedirect) {
    state_tick();
    calls.clear();
    state_request(3);
    state_request(5);
    // 3 gives way to 5, and exit0 then replaces 5 with 7, so neither 3 nor 5 is entered.
    redirect_from_exit = 7;
    state_tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"exit0", "init7", "update7"}));
    EXPECT_EQ(curstate, 7);
    EXPECT_EQ(state, 7);
}

TEST_F(StateTest, RequestsOutsideTheTableEndTheMachine) {
    for (int outside : {-1, 19}) {
        // The pass before left the machine ended, so each one starts from a reset.
        state_reset();
        state_tick();
        calls.clear();
        state_request(outside);
        EXPECT_EQ(state_tick(), 0);
        EXPECT_EQ(calls, (std::vector<std::string>{"exit0"}));
        EXPECT_EQ(staterunning, 0);
        calls.clear();
        EXPECT_EQ(state_tick(), 0);
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(StateTest, DebugKeysNeedTheFlag) {
    state_tick();
    state_debug_keys(key_1 + 6, 0); // the key 7
    EXPECT_EQ(statepending, 0);
    enabledebprint = 1;
    // Key, shift, expected state2: shift adds 10 to the digit, so the key 9 with shift gives 19.
    const int cases[][3] = {
        {key_1 + 6, 0, 7}, {key_1, 1, 11}, {key_0, 0, 0}, {key_0, 1, 10}, {key_1 + 8, 1, 19}};
    for (const auto& c : cases) {
        state_debug_keys(c[0], c[1]);
        EXPECT_EQ(state2, c[2]) << "key " << c[0] << " shift " << c[1];
    }
    // Escape is read from the key arrays, not from the key argument, which is 0 here.
    keystate[key_escape] = keychange[key_escape] = 1;
    state_debug_keys(0, 0);
    EXPECT_EQ(state2, -1);
    keystate[key_escape] = keychange[key_escape] = 0;
}

TEST_F(StateTest, FrameCountIsHeld) {
    state_tick();
    stateframes = stateframes_max;
    state_tick();
    EXPECT_EQ(stateframes, stateframes_max);
}

} // namespace
