// The program's list of screens: each built screen sits in its own state with its buttons'
// handlers.
#include "program/screens.h"

#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/render/display.h"
#include "flow/frame_overlays.h"
#include "flow/menus.h"
#include "flow/ripple.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/editor/editor.h"
#include "game/performance/kissandcry.h"
#include "game/performance/performance.h"
#include "game/rink/rink.h"
#include "game/scrapbook/scrapbook.h"
#include "game/skater/createskater.h"
#include "media/movie.h"
#include "tests/engine/render/software_display.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

struct ScreenList : testing::Test {
    const screen_ops* saved[statecount];
    button_fn saved_handlers[button_slot_count];
    void SetUp() override {
        tunables_reset();
        state_reset();
        for (int i = 0; i < statecount; ++i) saved[i] = state_screen(i);
        std::copy(std::begin(button_handlers), std::end(button_handlers), saved_handlers);
        screens_install();
    }
    void TearDown() override {
        state_install(saved);
        std::copy(std::begin(saved_handlers), std::end(saved_handlers), button_handlers);
        state_reset();
        tunables_reset();
    }
};

TEST_F(ScreenList, EachBuiltScreenSitsInItsOwnState) {
    struct entry {
        int state;
        const screen_ops* screen;
    };
    const entry built[] = {{st_home, &home_screen},
                           {st_activities, &activities_screen},
                           {st_createskater, &createskater_screen},
                           {st_createroutine, &createroutine_screen},
                           {st_scrapbook, &scrapbook_screen},
                           {st_regionals, &regionals_screen},
                           {st_sectionals, &sectionals_screen},
                           {st_nationals, &nationals_screen},
                           {st_worlds, &worlds_screen},
                           {st_performance, &performance_screen},
                           {st_kissandcry, &kissandcry_screen},
                           {st_awards, &awards_screen},
                           {st_splash, &splash_screen},
                           {st_ripple, &ripple_screen},
                           {st_options, &options_screen},
                           {st_justskate, &justskate_screen}};
    const int movies[] = {st_intromovie, st_credits, st_winmovie};
    for (int s = 0; s < statecount; ++s) {
        if (std::find(std::begin(movies), std::end(movies), s) != std::end(movies)) continue;
        const screen_ops* want = nullptr;
        for (const entry& e : built)
            if (e.state == s) want = e.screen;
        EXPECT_EQ(state_screen(s), want) << "state " << s << " " << state_name(s);
    }
    // The three movie states share the player's update and exit; each init opens its own
    // row of the movie table.
    for (int s : movies) {
        const screen_ops* ops = state_screen(s);
        ASSERT_NE(ops, nullptr) << state_name(s);
        EXPECT_NE(ops->init, nullptr);
        EXPECT_EQ(ops->update, movie_update) << state_name(s);
        EXPECT_EQ(ops->exit, movie_exit) << state_name(s);
    }
}

// A movie state with no movie in the data set shows its messages and asks for its next state
// at its first update; the player's requests and its cursor reach the state machine and the
// main loop.
TEST_F(ScreenList, AMovieStateWithoutItsMovieMovesOn) {
    constexpr int W = 320, H = 200;
    ASSERT_TRUE(software_display_open(W, H));
    const std::string root = test_temp_dir();
    data_root_set(root.c_str());
    dir_set("");
    // The movie screens only: every other state is the placeholder, which needs no data.
    const screen_ops* movies_only[statecount] = {};
    for (int s : {st_intromovie, st_credits, st_winmovie}) movies_only[s] = state_screen(s);
    state_install(movies_only);
    struct movie_case {
        int state, next;
        int after_leaving; // curstate after a request to leave the program from the movie
    };
    for (movie_case c : {movie_case{st_intromovie, st_home, -1},
                         {st_credits, st_options, -1},
                         // The win movie's exit goes home whatever was asked.
                         {st_winmovie, st_home, st_home}}) {
        state_reset();
        drawcursor = 1;
        testing::internal::CaptureStderr();
        state_request(c.state);
        ASSERT_EQ(state_tick(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("open "), std::string::npos) << err;
        EXPECT_EQ(curstate, c.state);
        EXPECT_EQ(drawcursor, 0) << "no cursor during a movie";
        EXPECT_EQ(statepending, 1) << state_name(c.state);
        EXPECT_EQ(state2, c.next) << state_name(c.state);
        state_request(-1);
        EXPECT_EQ(state_tick(), c.after_leaving < 0 ? 0 : 1);
        EXPECT_EQ(curstate, c.after_leaving) << state_name(c.state);
        EXPECT_EQ(drawcursor, 1) << "the cursor is back";
    }
    software_display_close();
}

TEST_F(ScreenList, EveryScreenWithButtonsOfItsOwnFillsTheirSlots) {
    for (button_slot slot :
         {bh_exitbutton, bh_home_juskt, bh_activities_tourn, bh_options_name,
          bh_options_printformat, bh_options_detail, bh_compintro_click, bh_performance_click,
          bh_createskater_click, bh_createskater_hover, bh_createroutine_click, bh_scrapbook_click,
          bh_kissandcry_click, bh_awards_click})
        EXPECT_NE(button_handlers[slot], nullptr) << "slot " << slot;
}

} // namespace
