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
#include <cstdio>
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

// The name field drawn into a name texture of any size, with a font whose glyphs are solid
// blocks: 0 the clearing block, 1 the caret (two columns, rows 1 to 9), letters 10 wide.
struct NameField : testing::Test {
    static constexpr std::uint16_t clear_ink = 0x0111, caret_ink = 0x7C00, letter_ink = 0x03E0;
    static constexpr std::uint16_t untouched = 0xBEEF;
    // Past the texture: room for everything a drawing that ignored its size could reach.
    static constexpr int spare = 64 * 256;
    std::vector<sprite> font;
    std::vector<std::vector<std::uint16_t>> glyphs;
    std::vector<std::uint16_t> tex;
    void SetUp() override {
        glyphs.assign(128, std::vector<std::uint16_t>(10 * 13, letter_ink));
        glyphs[0].assign(4 * 13, clear_ink);
        glyphs[1].assign(6 * 13, 0);
        for (int y = 1; y < 10; ++y)
            for (int x = 1; x < 3; ++x) glyphs[1][y * 6 + x] = caret_ink;
        font.assign(128, sprite{10, 13, nullptr});
        font[0].width = 4;
        font[1].width = 6;
        for (int i = 0; i < 128; ++i) font[i].pixels = glyphs[i].data();
        globalkey = 0;
    }
    void TearDown() override {
        opts = {};
        debug_overlay_name_entry = 0;
        playername[0] = '\0';
    }
    // An options screen whose name texture is w x h, name entry off.
    void open(int w, int h, const char* name) {
        tex.assign(static_cast<size_t>(w) * h + spare, untouched);
        opts = {};
        opts.font = font.data();
        opts.fontcount = 128;
        opts.namepixels = tex.data();
        opts.namew = w;
        opts.nameh = h;
        opts.namelimit = w - 33;
        std::snprintf(playername, sizeof playername, "%s", name);
    }
    std::uint16_t at(int x, int y) const { return tex[static_cast<size_t>(y) * opts.namew + x]; }
    // Where the caret's ink is: its left column, or -1 when there is none; count its pixels.
    int caret_x(int* pixels) const {
        int left = -1, n = 0;
        for (int y = 0; y < opts.nameh; ++y)
            for (int x = 0; x < opts.namew; ++x)
                if (at(x, y) == caret_ink) {
                    ++n;
                    if (left < 0 || x < left) left = x;
                }
        *pixels = n;
        return left;
    }
};

TEST_F(NameField, DrawingStaysInsideTexturesOfAnySize) {
    struct size_case {
        int w, h;
    };
    const size_case sizes[] = {{16, 16}, {1, 1},    {64, 16}, {16, 64},
                               {40, 30}, {256, 32}, {256, 64}};
    for (const size_case& c : sizes) {
        open(c.w, c.h, "AB");
        options_name_entry_toggle(); // the name and the caret
        options_name_update();       // the name and the clearing glyph over the caret
        // Only the field, from (28, 24), 14 rows, as far as the texture reaches, is drawn.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (x >= 28 && y >= 24 && y < 38) continue;
                ASSERT_EQ(at(x, y), untouched) << c.w << " x " << c.h << ": " << x << "," << y;
            }
        for (size_t k = static_cast<size_t>(c.w) * c.h; k < tex.size(); ++k)
            ASSERT_EQ(tex[k], untouched) << c.w << " x " << c.h << ": " << k << " past the end";
    }
    // The full-size field: the fill, the letters from x = 28, then the clearing glyphs.
    const std::uint16_t fill = at(28, 24);
    EXPECT_NE(fill, untouched);
    EXPECT_EQ(at(243, 37), fill);
    EXPECT_EQ(at(244, 24), untouched);
    EXPECT_EQ(at(28, 25), letter_ink);
    EXPECT_EQ(at(47, 33), letter_ink);
    EXPECT_EQ(at(48, 25), clear_ink);
    EXPECT_EQ(at(48, 34), fill); // the glyphs' last four rows stay off the field
}

TEST_F(NameField, TheCaretShowsAsSoonAsNameEntryStarts) {
    struct caret_case {
        const char* name;
        int pen; // where the caret goes: after the letters (10) and spaces (4) shown
    };
    const caret_case cases[] = {
        {"", 28},
        {"AB", 48},
        {"A B", 52},
        // Wider than the field (a hand-edited options file): the name stops where typing
        // would have, at the name limit 223, and the caret follows what is shown.
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 228},
    };
    for (const caret_case& c : cases) {
        open(256, 64, c.name);
        opts.namepen = 28; // whatever the pen was before
        options_name_entry_toggle();
        ASSERT_EQ(opts.nameentry, 1);
        EXPECT_EQ(debug_overlay_name_entry, 1);
        int n = 0;
        EXPECT_EQ(caret_x(&n), c.pen + 1) << c.name << ": the caret is not there at once";
        EXPECT_EQ(n, 2 * 8) << c.name; // the glyph's rows 1 to 8: its last four stay off
        EXPECT_EQ(opts.namepen, c.pen) << c.name;
        // It blinks every frame, in the same place.
        options_name_update();
        EXPECT_EQ(caret_x(&n), -1) << c.name;
        options_name_update();
        EXPECT_EQ(caret_x(&n), c.pen + 1) << c.name;
        // Ending entry clears it in the next frame.
        options_name_entry_toggle();
        EXPECT_EQ(opts.nameentry, 0);
        options_name_update();
        EXPECT_EQ(caret_x(&n), -1) << c.name;
        EXPECT_EQ(opts.blink, 0);
    }
    // A typed letter moves the caret by its width.
    open(256, 64, "AB");
    options_name_entry_toggle();
    globalkey = 46; // C
    options_name_update();
    options_name_update();
    int n = 0;
    EXPECT_STREQ(playername, "ABC");
    EXPECT_EQ(caret_x(&n), 58 + 1);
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
