#pragma once
// Stand-ins for the rinks with the skating camera (game/rink) and for the competition ladder
// (game/competition), with the interfaces those modules publish, so that the performance and
// the kiss-and-cry can be built and run before the modules themselves arrive. Each function
// does what its module's own will do, as plainly as possible. This file and its .cpp go once
// the real modules are in: the includes of performance.cpp and kissandcry.cpp then name their
// headers instead.
#include "engine/scene/math.h"
#include "flow/screen.h"

struct tree;

// --- rinks and the skating camera ----------------------------------------------------------

struct rink_record {
    const char* scene;
    const char* dir;
    int followon; // the state a performance on this rink leads to
    int fountains;
};
extern const rink_record rink_table[5];
extern int& rink; // the rink in use: the tunable "rinknum"

// Loads the rink in use as the screen's scene, with its lights, scaled (20, 10, 20).
void rink_load(scenescreen_state& s);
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

struct rival_record {
    char name[32];
    float score;
};
extern rival_record rivals[3];

// The player's place for a total: 1 + the first rival (highest first) scored strictly lower,
// or 0 when none is.
int competition_place(float total);
// Leaving the kiss-and-cry: a competition not placed ends the ladder and goes to activities.
void competition_after_kissncry();
