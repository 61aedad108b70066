#pragma once
// The ladder's tables and rules as the competition screens use them: the four rounds with
// their rosters and score ranges, drawing and sorting the rivals, the board's text, the
// texture movie's pace and the awards podium. Open to the tests and the data-set builder.
#include "game/competition/competition.h"

#include <string>

struct draw_target; // engine/render/display.h
struct sprite;      // flow/sprites.h
struct tree;        // engine/scene/tree.h

constexpr int round_count = 4;
constexpr int roster_name_max = 40; // a roster record: 39 characters and the end
// The rink the competitions are skated on.
constexpr int competition_rink = 4;
// The best total a player can skate: eight marks of 6.0. A rival's total above it loses a
// little (up to a sixth of a point).
constexpr float best_total = 48.0f;

struct competition_round {
    int state;            // the introduction screen
    const char* dir;      // data directory
    const char* backdrop; // in dir
    const char* scene;    // in dir
    const char* label;    // the compete button's hover label (its row holds the same text)
    const char (*roster)[roster_name_max];
    int rostersize;
    int base;  // lowest total
    int range; // whole points above base a total can reach
};
extern const competition_round competition_rounds[round_count];

// The board: per row the name model and material, the score model and material.
struct board_row {
    const char* name_object;
    const char* name_material;
    const char* score_object;
    const char* score_material;
};
extern const board_row board_rows[rival_count];
// Where the board's text starts in its textures.
constexpr int board_name_x = 30, board_score_x = 7, board_text_y = 24;
// The characters of the score the board shows ("43.7" of 43.71234).
constexpr int board_score_chars = 4;

// The random numbers the rivals are drawn with: an integer 0..32767, and a float in [0, 1).
struct rival_random {
    int (*draw)();
    float (*unit)();
};
// The game's generator (the C library's, seeded by every screen load).
extern const rival_random game_random;

// Draws three different rivals of the round's roster, their totals, and sorts them highest
// first, taking the numbers from rnd in the order the rule gives.
void rivals_draw(const competition_round& r, rival out[rival_count], const rival_random& rnd);
// Highest total first; a record moves whole (name and total).
void rivals_sort(rival* r, int n);
// The place rule over any three rivals (competition_place uses the current ones).
int rivals_place(const rival* r, float total);

// One row of the board: the first four characters of the total into the score texture from
// (7, 24) and the name into the name texture from (30, 24), glyph by glyph, keyed over what
// the textures already show.
void board_write(const sprite* font, int nglyphs, const rival& r, const draw_target& name,
                 const draw_target& score);

// Texture movie frames to show this tick at rate pictures a second of game time:
// *accum grows by framenum * rate and gives up frameden * 30 per picture.
int movie_steps(int* accum, int framenum, int frameden, int rate);
constexpr int intro_movie_rate = 24;

// The awards podium: the player's place decides her podium null; the two award skaters
// (scenes awalts1.lws ... awalts6.lws) take the other two.
constexpr int award_scene_count = 6;
extern const char* const podium_nulls[rival_count]; // first, second, third place
struct podium_plan {
    int player;         // index into podium_nulls
    int award_null[2];  // the award skaters' podium nulls
    int award_scene[2]; // 1 ... award_scene_count
};
// i in 0 ... 5 and a in 0 ... 4 are the screen's two draws.
podium_plan awards_plan(int youplaced, int i, int a);

// Rival k (0 the highest) as the replay's values show her: the total as "%1.5f", the name.
void rival_score_text(int k, std::string& out);
void rival_name_text(int k, std::string& out);

// Stops every sound effect that is playing (the screens' "stop sounds").
void sounds_stop();

// The compete button's handler for the introduction screens: the compete button starts a
// competition performance on the competition rink; the start button only changes screens.
void compintro_click(int code, tree* node);
