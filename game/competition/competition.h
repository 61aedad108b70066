#pragma once
// The competition ladder: four rounds (regionals, sectionals, nationals, worlds), each with an
// introduction screen (states 5 to 8) that shows three rivals drawn from the round's roster with
// their totals already on the board. The player's total at the kiss-and-cry places her among
// them; leaving the kiss-and-cry and leaving the awards move the ladder on.
//
// The ladder's state is in the tunables (app/tunables/competition.h): `round` (roundnum),
// `tourneyrounds`, `compete` and `youplaced`.
#include "flow/state.h"

constexpr int rival_count = 3;
constexpr int rival_name_max = 32; // 31 characters and the end

struct rival {
    char name[rival_name_max];
    float score;
};
// The current round's rivals, highest total first; rebuilt by each introduction screen's init.
extern rival rivals[rival_count];

// The player's place among the three rivals for her total: 1 + the index of the first rival
// (from the highest) whose score is strictly lower, or 0 when none is (a tie goes to the
// rival). The kiss-and-cry stores the result in `youplaced`.
int competition_place(float total);

// Progression when the kiss-and-cry screen is left; call it last in that screen's exit. Not
// placed in a competition (`youplaced` 0 and `compete` set): `round` and `compete` become 0 and
// the change in progress is redirected to the activities (state_request). Otherwise nothing
// changes and the screen goes where its button led.
void competition_after_kissncry();

// Progression when the awards screen is left; call it in that screen's exit. Placed: the next
// round, and after the last one `round` 0 and, for a first place, the winner's movie; with a
// round still to skate, the change is redirected to its introduction (state `round` + 5).
// `compete` and `youplaced` become 0. Not placed: `round` and `compete` become 0.
void competition_after_awards();

// The four introduction screens and the awards screen, as the program installs them.
extern const screen_ops regionals_screen;  // state 5
extern const screen_ops sectionals_screen; // state 6
extern const screen_ops nationals_screen;  // state 7
extern const screen_ops worlds_screen;     // state 8
extern const screen_ops awards_screen;     // state 11
