#pragma once
// State 10: the kiss-and-cry. The skater waits on the bench while the judges' marks of the
// last performance turn up one card after another, 2.3 seconds after entry and then every
// 1.3 seconds, each announced by its spoken mark, the total with the eighth. The total places
// the player against the round's rivals, and one of three buttons leads on: to the awards
// after placing in a competition, back to the routine editor after a try-out, or home.
//
// The cards are the textures "judge1" ... "judge8" and "ovrallscr", redrawn white with the
// digits of num24.tsp blended through their masks in num24a.tsp; the player's name goes onto
// "kncname" in twelve24.tsp. All three fonts come from "helperobj"; a font that is missing,
// short of glyphs or with a mask of another size than its digit ends the program with a
// message naming the file.
#include "flow/state.h"

#include <cstdint>

struct mat;
struct sprite;

struct kissandcry_state {
    std::uint16_t* backdrop = nullptr;
    int backdropw = 0, backdroph = 0;
    sprite* digits = nullptr;
    int ndigits = 0;
    sprite* masks = nullptr;
    int nmasks = 0;
    sprite* namefont = nullptr;
    int nnamefont = 0;
    mat* cards[9] = {};  // the eight judges', then the total's
    float shown[8] = {}; // the marks as shown: none below 4.0
    float total = 0;
    unsigned nextreveal = 0; // tick count of the next card
    int nextjudge = 1;       // 1 ... 8, then 9 once all are shown
    int revealdone = 0;
    char marktext[32] = {}; // the last value drawn, "%1.5f"
    int crowdvoice = -1;
};
extern kissandcry_state kc;

// The spoken mark of a card's text ("5.60000" and the like): the sound to play, and whether
// the extra cheer of a 6.0 follows; -1 for text that is no mark from 4.0 to 6.0.
int kissandcry_mark_sound(const char* text, bool* cheer);
// Draws text (the first count characters) into a card: the texture cleared, the digits on
// white from (x, 2), converted into the texture's layout and handed back.
void kissandcry_draw_card(mat* card, const char* text, int count, int x);

extern const screen_ops kissandcry_screen;
