// The program's list of screens: each built screen sits in its own state with its buttons'
// handlers, and a screen moved out of flow still behaves as the placeholder did.
#include "program/screens.h"

#include "app/tunables.h"
#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "flow/frame_overlays.h"
#include "flow/menus.h"
#include "flow/placeholder.h"
#include "flow/ripple.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/editor/editor.h"
#include "game/rink/rink.h"
#include "game/skater/createskater.h"
#include "tests/engine/render/software_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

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
                           {st_regionals, &regionals_screen},
                           {st_sectionals, &sectionals_screen},
                           {st_nationals, &nationals_screen},
                           {st_worlds, &worlds_screen},
                           {st_awards, &awards_screen},
                           {st_splash, &splash_screen},
                           {st_ripple, &ripple_screen},
                           {st_options, &options_screen},
                           {st_justskate, &justskate_screen}};
    for (int s = 0; s < statecount; ++s) {
        const screen_ops* want = nullptr;
        for (const entry& e : built)
            if (e.state == s) want = e.screen;
        EXPECT_EQ(state_screen(s), want) << "state " << s << " " << state_name(s);
    }
}

TEST_F(ScreenList, TheMenusFillTheirSlotsAndTheLaterScreensLeaveThemEmpty) {
    for (button_slot slot :
         {bh_exitbutton, bh_home_juskt, bh_activities_tourn, bh_options_name,
          bh_options_printformat, bh_options_detail, bh_compintro_click, bh_createroutine_click})
        EXPECT_NE(button_handlers[slot], nullptr) << "slot " << slot;
    for (button_slot slot : {bh_createskater_click, bh_createskater_hover, bh_scrapbook_click,
                             bh_performance_click, bh_kissandcry_click, bh_awards_click})
        EXPECT_EQ(button_handlers[slot], nullptr) << "slot " << slot;
}

TEST_F(ScreenList, TheCreateSkaterScreenDrawsThePlaceholder) {
    constexpr int W = 320, H = 200;
    ASSERT_TRUE(software_display_open(W, H));
    auto frame = [] { return software_display_frame(W, H); };

    drawcursor = 0;
    state_request(st_createskater);
    ASSERT_EQ(state_tick(), 1);
    EXPECT_EQ(drawcursor, 1);
    const std::vector<std::uint16_t> shown = frame();
    placeholder_screen_update(st_createskater);
    EXPECT_EQ(shown, frame());
    // Leaving releases nothing and the next state starts as usual.
    state_request(st_scrapbook);
    state_tick();
    EXPECT_EQ(curstate, st_scrapbook);
    EXPECT_NE(frame(), shown); // the next placeholder names its own state

    software_display_close();
}

} // namespace
