// The introduction screens' parts: the board's text in its textures, the texture movie's
// pace, the compete button, and the round table against the button table.
#include "app/tunables.h"
#include "app/tunables/competition.h"
#include "app/tunables/rink.h"
#include "engine/render/display.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/sprites.h"
#include "game/competition/ladder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A small font: every glyph 3 rows high and 2 to 4 columns wide, filled with its own code,
// with a transparent top-left pixel.
struct test_font {
    std::vector<std::vector<std::uint16_t>> pixels;
    std::vector<sprite> set;
    explicit test_font(int n) : pixels(n), set(n) {
        for (int c = 0; c < n; ++c) {
            const int w = 2 + c % 3;
            pixels[c].assign(static_cast<size_t>(w) * 3, static_cast<std::uint16_t>(0x100 + c));
            pixels[c][0] = 0;
            set[c] = {w, 3, pixels[c].data()};
        }
    }
};

struct picture {
    int w, h;
    std::vector<std::uint16_t> px;
    picture(int width, int height, std::uint16_t fill)
        : w(width), h(height), px(width * height, fill) {}
    draw_target target() { return {px.data(), w, h, w}; }
    // What the board's rule leaves: each glyph keyed over the picture, pen moving by widths.
    void expect_text(const test_font& f, const char* text, int x, int y) {
        for (const char* c = text; *c; ++c) {
            const sprite& g = f.set[static_cast<unsigned char>(*c)];
            const auto* gp = static_cast<const std::uint16_t*>(g.pixels);
            for (int r = 0; r < g.height; ++r)
                for (int k = 0; k < g.width; ++k)
                    if (gp[r * g.width + k] && x + k < w && y + r < h)
                        px[(y + r) * w + x + k] = gp[r * g.width + k];
            x += g.width;
        }
    }
};

TEST(CompetitionBoard, ScoresShowFourCharactersAndNamesFollowTheirGlyphWidthsOverThePlate) {
    const test_font font(128);
    struct board_case {
        rival r;
        const char* shown; // the score's first four characters
    };
    const board_case cases[] = {
        {{"ANOUK DEVERGNIES", 43.71234f}, "43.7"},
        {{"MINSEO KWAK", 45.0f}, "45.0"},
        {{"AB", 9.5f}, "9.50"}, // a total below ten still shows four characters
    };
    for (const board_case& c : cases) {
        SCOPED_TRACE(c.r.name);
        // The plates' own pictures are not cleared first.
        picture name(256, 64, 0x1234), score(64, 64, 0x4321);
        picture want_name = name, want_score = score;
        want_name.expect_text(font, c.r.name, board_name_x, board_text_y);
        want_score.expect_text(font, c.shown, board_score_x, board_text_y);
        board_write(font.set.data(), static_cast<int>(font.set.size()), c.r, name.target(),
                    score.target());
        EXPECT_EQ(name.px, want_name.px);
        EXPECT_EQ(score.px, want_score.px);
        EXPECT_EQ(score.px[board_text_y * 64 + board_score_x], 0x4321) << "keyed, not cleared";
    }
}

TEST(CompetitionBoard, GlyphsTheFontDoesNotHaveAreSkippedAndTheEdgeClips) {
    const test_font font(64); // no letters: only codes below 64
    picture name(40, 26, 7), score(9, 64, 7);
    picture want_name = name, want_score = score;
    // The name's letters are skipped, its space (32) is drawn; the score clips at x 9.
    want_name.expect_text(font, " ", board_name_x, board_text_y);
    want_score.expect_text(font, "41.2", board_score_x, board_text_y);
    board_write(font.set.data(), 64, {"AB CD", 41.25f}, name.target(), score.target());
    EXPECT_EQ(name.px, want_name.px);
    EXPECT_EQ(score.px, want_score.px);
}

TEST(CompetitionMovie, TwentyFourPicturesEverySecondAtEveryDisplayRate) {
    struct pace_case {
        int framenum, frameden, ticks_per_second;
    };
    const pace_case cases[] = {{1, 1, 30}, {2, 1, 15}, {3, 2, 20}};
    for (const pace_case& c : cases) {
        int accum = 0, shown = 0;
        for (int t = 0; t < 5 * c.ticks_per_second; ++t) {
            shown += movie_steps(&accum, c.framenum, c.frameden, intro_movie_rate);
            if ((t + 1) % c.ticks_per_second == 0) {
                EXPECT_EQ(shown, 24 * (t + 1) / c.ticks_per_second)
                    << c.framenum << "/" << c.frameden;
            }
        }
    }
    // While paused no game time passes.
    int accum = 10;
    EXPECT_EQ(movie_steps(&accum, 0, 1, intro_movie_rate), 0);
    EXPECT_EQ(accum, 10);
    // The remainder carries: 24, then 48 gives one picture and keeps 18.
    accum = 0;
    EXPECT_EQ(movie_steps(&accum, 1, 1, intro_movie_rate), 0);
    EXPECT_EQ(movie_steps(&accum, 1, 1, intro_movie_rate), 1);
    EXPECT_EQ(accum, 18);
}

int row_of(const char* object, int state) {
    for (int i = 0; i < button_count; ++i)
        if (!std::strcmp(buttontable[i].object, object) && buttontable[i].state == state) return i;
    return -1;
}

TEST(CompetitionButtons, TheCompeteButtonStartsACompetitionOnTheCompetitionRink) {
    struct click_case {
        const char* object;
        int state;
        int want_compete, want_rink;
    };
    const click_case cases[] = {
        {"butcomp.lwo", st_regionals, 1, competition_rink},
        {"butcomp.lwo", st_worlds, 1, competition_rink},
        {"butstart.lwo", st_nationals, 0, 2}, // only changes screens
        {"butbka.lwo", st_sectionals, 0, 2},
    };
    for (const click_case& c : cases) {
        SCOPED_TRACE(c.object);
        tunables_reset();
        rinknum = 2;
        tree* node = tree_new(1, -1);
        node->button = row_of(c.object, c.state);
        ASSERT_GE(node->button, 0);
        compintro_click(1, node);
        EXPECT_EQ(compete, c.want_compete);
        EXPECT_EQ(rinknum, c.want_rink);
        tree_free(node);
    }
    compintro_click(1, nullptr); // no node: nothing to do
    tunables_reset();
}

TEST(CompetitionButtons, EachRoundsScreenHasItsRowsAndItsCompeteLabel) {
    const screen_ops* screens[round_count] = {&regionals_screen, &sectionals_screen,
                                              &nationals_screen, &worlds_screen};
    for (int r = 0; r < round_count; ++r) {
        const competition_round& round = competition_rounds[r];
        SCOPED_TRACE(round.dir);
        EXPECT_EQ(round.state, st_regionals + r);
        const int comp = row_of("butcomp.lwo", round.state);
        ASSERT_GE(comp, 0);
        EXPECT_STREQ(buttontable[comp].label, round.label);
        EXPECT_EQ(buttontable[comp].target, st_performance);
        EXPECT_EQ(buttontable[comp].onclick, bh_compintro_click);
        const int start = row_of("butstart.lwo", round.state);
        ASSERT_GE(start, 0);
        EXPECT_EQ(buttontable[start].target, st_nationals);
        EXPECT_EQ(buttontable[row_of("butbka.lwo", round.state)].target, st_activities);
        // The screen fills the rows' handler slot with the compete button's handler.
        const screen_ops& s = *screens[r];
        EXPECT_TRUE(s.init && s.update && s.exit);
        ASSERT_EQ(s.nbuttons, 1);
        EXPECT_EQ(s.buttons[0].slot, bh_compintro_click);
        EXPECT_EQ(s.buttons[0].fn, compintro_click);
    }
}

} // namespace
