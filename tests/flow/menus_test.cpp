// Menu screen rules that do not need a scene: name entry, detail cycling, the splash fade
// and the button table.
#include "app/config.h"
#include "app/input.h"
#include "app/tunables/state.h"
#include "engine/render/debug_overlay.h"
#include "flow/menus.h"
#include "flow/screen.h"
#include "flow/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct NameEntry : testing::Test {
    std::vector<sprite> font;
    void SetUp() override {
        // Every glyph 10 pixels wide, glyph 0 (the space and clearing glyph) 4.
        font.assign(128, sprite{10, 13, nullptr});
        font[0].width = 4;
        opts = {};
        opts.font = font.data();
        opts.fontcount = 128;
        opts.namelimit = 256 - 33;
        opts.nameentry = 1;
        playername[0] = '\0';
        opts.namepen = 28;
    }
    void TearDown() override { opts = {}; }
    void type(std::initializer_list<int> keys) {
        for (int k : keys) options_type_key(k);
    }
};

TEST_F(NameEntry, LettersAndSpacesOnlyAndBackspace) {
    type({30, 48});        // A B
    type({2, 12, 52, 39}); // 1 - . ; are ignored
    type({57, 16});        // space Q
    EXPECT_STREQ(playername, "AB Q");
    EXPECT_EQ(opts.namepen, 28 + 10 + 10 + 4 + 10);
    type({14, 14, 14, 14, 14});
    EXPECT_STREQ(playername, "");
    EXPECT_EQ(opts.namepen, 28);
    EXPECT_EQ(globalkey, 0);
}

TEST_F(NameEntry, AFullFieldTakesOnlyBackspace) {
    for (int i = 0; i < 40; ++i) type({30});
    size_t full = std::strlen(playername);
    EXPECT_GE(opts.namepen, opts.namelimit);
    EXPECT_EQ(full, static_cast<size_t>((opts.namelimit - 28 + 9) / 10));
    type({14});
    EXPECT_EQ(std::strlen(playername), full - 1);
    type({key_return});
    EXPECT_EQ(opts.nameentry, 0);
}

TEST(Options, DetailCycles) {
    const int cases[][2] = {{3, 1}, {1, 3}, {2, 3}, {0, 1}, {7, 1}};
    for (const auto& c : cases) EXPECT_EQ(next_detail(c[0]), c[1]) << c[0];
}

TEST(Splash, FadeMovesEachFieldOneUnit) {
    std::uint16_t a[3] = {0x0000, 0xFFFF, (5 << 11) | (40 << 5) | 7};
    const std::uint16_t b[3] = {0xFFFF, 0x0000, (5 << 11) | (38 << 5) | 9};
    splash_fade_step(a, b, 3, 1);
    EXPECT_EQ(a[0], (1 << 11) | (1 << 5) | 1);
    EXPECT_EQ(a[1], (30 << 11) | (62 << 5) | 30);
    EXPECT_EQ(a[2], (5 << 11) | (39 << 5) | 8);
    std::uint16_t c[1] = {0x7FFF};
    const std::uint16_t d[1] = {0};
    for (int i = 0; i < 31; ++i) splash_fade_step(c, d, 1, 0);
    EXPECT_EQ(c[0], 0);
}

TEST(Buttons, TableRows) {
    int exits = 0, holds = 0;
    for (const button_row& r : buttontable) {
        if (!std::strcmp(r.object, "butexit.lwo")) {
            ++exits;
            EXPECT_EQ(r.state, every_state);
            EXPECT_EQ(r.flags, bf_leave | bf_noexit);
            EXPECT_EQ(r.onclick, bh_exitbutton);
        }
        holds += r.hold != 0;
        // Names are compared with lower-cased body names.
        for (const char* p = r.object; *p; ++p) EXPECT_FALSE(*p >= 'A' && *p <= 'Z') << r.object;
        if (r.flags & bf_leave) {
            EXPECT_TRUE(r.pulse == 5.0f) << r.object;
        }
        EXPECT_TRUE(r.onclick >= bh_none && r.onclick < button_slot_count) << r.object;
        EXPECT_TRUE(r.onhover >= bh_none && r.onhover < button_slot_count) << r.object;
    }
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(holds, 4 + 9 + 2 + 1); // body types, face moves, rotations, the timer
}

// The framework fills its own slot; the screens fill theirs when they are installed, and a
// hook without a function leaves its slot as it is.
TEST(Buttons, ScreensFillTheSlotsTheirRowsName) {
    EXPECT_NE(button_handlers[bh_exitbutton], nullptr);
    EXPECT_EQ(button_handlers[bh_none], nullptr);

    button_fn saved[button_slot_count];
    std::copy(std::begin(button_handlers), std::end(button_handlers), saved);
    const screen_ops* saved_screens[statecount];
    for (int i = 0; i < statecount; ++i) saved_screens[i] = state_screen(i);

    static int calls;
    calls = 0;
    const button_fn keep = [](int, tree*) {};
    button_handlers[bh_awards_click] = keep;
    static constexpr button_hook hooks[] = {{bh_scrapbook_click, [](int, tree*) { ++calls; }},
                                            {bh_awards_click, nullptr}};
    static constexpr screen_ops scrapbook = {nullptr, nullptr, nullptr, hooks, 2};
    const screen_ops* list[statecount] = {};
    list[st_scrapbook] = &scrapbook;
    list[st_options] = &options_screen;
    state_install(list);
    EXPECT_EQ(button_handlers[bh_awards_click], keep);
    ASSERT_NE(button_handlers[bh_scrapbook_click], nullptr);
    button_handlers[bh_scrapbook_click](1, nullptr);
    EXPECT_EQ(calls, 1);

    // The options screen's name row calls the options screen's own handler: name entry on.
    opts = {};
    int named = 0;
    for (const button_row& r : buttontable) {
        if (r.state != st_options || std::strcmp(r.object, "butnambr.lwo") != 0) continue;
        ASSERT_NE(button_handlers[r.onclick], nullptr);
        button_handlers[r.onclick](1, nullptr);
        ++named;
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(opts.nameentry, 1);
    opts = {};
    debug_overlay_name_entry = 0;

    state_install(saved_screens);
    std::copy(std::begin(saved), std::end(saved), button_handlers);
}

} // namespace
