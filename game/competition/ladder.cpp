// The competition ladder: the rounds, the rivals and their totals, the place rule and the
// progression from round to round.
#include "game/competition/ladder.h"

#include "app/tunables/competition.h"
#include "engine/render/display.h"
#include "engine/scene/math.h"
#include "flow/sprites.h"
#include "flow/state.h"
#include "game/competition/rosters.h"
#include "media/sfx.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

// Draws three rivals for a ladder round, ranks the player's total against them and moves the
// ladder on. The array below is the shared state: rivals_draw is handed it to fill and leaves it
// sorted highest first, the order competition_place needs to read a place off it. After a
// performance competition_after_kissncry deals with an unplaced skater and
// competition_after_awards with a placed one, both through roundnum, compete and youplaced. The
// rest gives the screens score text, movie pacing and the podium layout.
rival rivals[rival_count];

// clang-format off
//   state          dir           backdrop          scene       compete label                          roster             size                    base range
const competition_round competition_rounds[round_count] = {
    {st_regionals,  "regionals",  "regionals.tga",  "reg.lws",  "Compete In Regionals",                roster_regionals,  roster_regionals_size,  40,  2},
    {st_sectionals, "sectionals", "sectionals.tga", "sec.lws",  "Can You Qualify?",                    roster_sectionals, roster_sectionals_size, 42,  3},
    {st_nationals,  "nationals",  "nationals.tga",  "nat.lws",  "Skate For The National Championship", roster_nationals,  roster_nationals_size,  44,  3},
    {st_worlds,     "worlds",     "worlds.tga",     "wrld.lws", "The Moment Of Truth",                 roster_worlds,     roster_worlds_size,     45,  3},
};

//   name model        name material  score model       score material
const board_row board_rows[rival_count] = {
    {"butnambr.lwo",  "compnme1",    "butscrbr.lwo",  "compscr1"},
    {"butnambr2.lwo", "compnme2",    "butscrbr2.lwo", "compscr2"},
    {"butnambr3.lwo", "compnme3",    "butscrbr3.lwo", "compscr3"},
};
// clang-format on

const char* const podium_nulls[rival_count] = {"skaternull", "skater2null", "skater3null"};

// The mask keeps the draw in 0 to 32767 even where the C library's RAND_MAX is larger.
const rival_random game_random = {[] { return std::rand() & 0x7fff; }, rand_unit};

// The roster needs at least three entries, or the loop for distinct names could not end. With a
// fixed generator the result depends on the order of the draws: the names come first, then a whole
// number and a fraction for each rival.
void rivals_draw(const competition_round& r, rival out[rival_count], const rival_random& rnd) {
    const int n = r.rostersize;
    int i = 0, j = 0, l = 0;
    // Three different names; a repeat starts the draw again from the first.
    for (;;) {
        i = rnd.draw() % n;
        j = rnd.draw() % n;
        if (i == j) continue;
        l = rnd.draw() % n;
        if (l == i || l == j) continue;
        break;
    }
    const int picks[rival_count] = {i, j, l};
    for (int k = 0; k < rival_count; ++k) {
        copy_bounded(out[k].name, r.roster[picks[k]], rival_name_max);
        // Whole points 0 ... range - 1 above the base, then a fraction: the round's totals run
        // from base to under base + range.
        const int m = rnd.draw() % r.range;
        // Drawn in its own statement after m, because C++ leaves the order of two calls inside one
        // expression open.
        const float u = rnd.unit();
        // For the regionals (base 40, range 2) a draw of 7 gives m = 1, and with u = 0.25 the
        // total is 41.25.
        float score = static_cast<float>(m + r.base) + u;
        if (score > best_total) score -= rnd.unit() / 6;
        out[k].score = score;
    }
    rivals_sort(out, rival_count);
}

void rivals_sort(rival* r, int n) {
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q)
            if (r[p].score < r[q].score) std::swap(r[p], r[q]);
}

// Needs r sorted highest first, since the first rival below the total decides the place. Against
// 45.2, 44.1 and 43.0 a total of 44.5 is second; 43.0 returns 0, unplaced, because a tie does not
// beat a rival.
int rivals_place(const rival* r, float total) {
    for (int k = 0; k < rival_count; ++k)
        if (r[k].score < total) return k + 1;
    return 0;
}

int competition_place(float total) {
    return rivals_place(rivals, total);
}

// An unplaced competitor leaves the ladder here and starts again from the first round. With a
// place nothing changes, and competition_after_awards takes over.
void competition_after_kissncry() {
    if (youplaced == 0 && compete) {
        roundnum = 0;
        compete = 0;
        state_request(st_activities);
    }
}

void competition_after_awards() {
    if (youplaced != 0) {
        ++roundnum;
        if (roundnum >= tourneyrounds) {
            roundnum = 0;
            // Tested before youplaced is cleared below, as only a first place in the last round
            // earns the movie.
            if (youplaced == 1) state_request(st_winmovie);
        }
        compete = 0;
        youplaced = 0;
        // From round 0 this asks for st_regionals + 1, the sectionals. After the last round
        // roundnum is back at 0, so no further introduction is requested.
        if (roundnum != 0) state_request(st_regionals + roundnum);
    } else {
        roundnum = 0;
        compete = 0;
    }
}

void board_write(const sprite* font, int nglyphs, const rival& r, const draw_target& name,
                 const draw_target& score) {
    char text[32];
    std::snprintf(text, sizeof text, "%1.5f", static_cast<double>(r.score));
    // Cuts the text instead of rounding it: 43.96 prints as "43.96000" and shows as "43.9", not
    // "44.0".
    text[board_score_chars] = '\0';
    spritefont_draw(font, nglyphs, board_score_x, board_text_y, text, score.pixels, score.pitch,
                    score.width, score.height);
    spritefont_draw(font, nglyphs, board_name_x, board_text_y, r.name, name.pixels, name.pitch,
                    name.width, name.height);
}

int movie_steps(int* accum, int framenum, int frameden, int rate) {
    int steps = 0;
    if (frameden <= 0) return 0; // no frame length: nothing would ever use the time up
    *accum += framenum * rate;
    // The remainder stays in *accum for the next tick. At rate 24 with framenum and frameden both
    // 1, five ticks from zero reach 24, 48, 42, 36 and 30 against a limit of 30, which gives four
    // pictures.
    while (*accum >= frameden * 30) {
        *accum -= frameden * 30;
        ++steps;
    }
    return steps;
}

podium_plan awards_plan(int placed, int i, int a) {
    podium_plan p;
    const int place = placed > 0 ? placed - 1 : 0;
    p.player = place % 3;
    p.award_null[0] = (place + 1) % 3;
    p.award_null[1] = (place + 2) % 3;
    p.award_scene[0] = i + 1;
    // Keeps the two scenes different: a equal to i would repeat scene i + 1, so it becomes scene
    // 6. With i = 2, a = 2 gives scenes 3 and 6, and a = 4 gives 3 and 5; i = 5 takes scene 6
    // itself, which a + 1 cannot reach.
    p.award_scene[1] = a == i ? award_scene_count : a + 1;
    return p;
}

void sounds_stop() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
    sfx_reap();
}

void rival_score_text(int k, std::string& out) {
    char text[32];
    std::snprintf(text, sizeof text, "%1.5f", static_cast<double>(rivals[k].score));
    out = text;
}

void rival_name_text(int k, std::string& out) {
    out = rivals[k].name;
}
