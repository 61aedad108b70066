#pragma once
// Stand-ins for the rinks with the skating camera (game/rink) and for the competition ladder's
// place rule and kiss-and-cry progression (game/competition/competition.h), with the names
// and types those modules publish, so that the performance and the kiss-and-cry can be built
// and run before the modules themselves arrive. Each function does what its module's own will
// do, as plainly as possible. This file and its .cpp go once the real modules are in: the
// includes of performance.cpp, kissandcry.cpp and their tests then name the modules' headers.
#include "engine/scene/math.h"

struct tree;

// --- rinks and the skating camera ----------------------------------------------------------

constexpr int rink_count = 5;

struct rink_record {
    const char* scene;
    const char* dir;
    int followon; // the state a performance on this rink leads to
    int fountains;
};
extern const rink_record rink_table[rink_count];
extern int& rink; // the rink in use: the tunable "rinknum"

// The rink in use (rink 0 for a value outside the table).
const rink_record& rink_current();
// Loads the rink in use as the screen's scene, with its lights, scaled (20, 10, 20).
void rink_load();
// The state that follows a performance on the rink in use.
int rink_followon();

// The skating camera: current and previous mode := mode, no blend running.
void skatecam_reset(int mode);
// Places the camera node for this frame: the modes of the camtypes table, blended, kept
// bellwidth away from the skater and above the stands.
void skatecam_update(tree* loconull, tree* camera, int state);
// "Change Camera Angle": button 1 the next mode, 2 the previous one.
void skatecam_change(int button, int state);

// --- the competition ------------------------------------------------------------------------

constexpr int rival_count = 3;
constexpr int rival_name_max = 32;

struct rival {
    char name[rival_name_max];
    float score;
};
// The current round's rivals, highest total first.
extern rival rivals[rival_count];

// The player's place for a total: 1 + the first rival (highest first) scored strictly lower,
// or 0 when none is (a tie goes to the rival).
int competition_place(float total);
// Leaving the kiss-and-cry: a competition not placed ends the ladder and goes to activities.
void competition_after_kissncry();
