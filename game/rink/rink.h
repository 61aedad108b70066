#pragma once
// The rinks and the skating camera, shared by the performance, the routine editor's preview and
// the free-skating test screen (state 18, `justskate`).
//
// A rink is a scene in its own data folder, authored at a twentieth of its size across and a
// tenth in height: loading scales it by (20, 10, 20), so that the skating area is the world
// rectangle rinkminx..rinkmaxx by rinkminz..rinkmaxz with the ice at y = 0. Rink scenes carry
// lights (they light the skater) but no camera and no buttons.
//
// The skating camera offers nummcammodes configured modes (camtypes, fixcamposs, fixcamrots),
// blends smoothly from one to the next, keeps bellwidth units from the skater and rises over the
// stands beyond the rink bounds (precrowd, crowdslope).
#include "engine/model/body.h" // vec
#include "flow/state.h"

struct tree;

// --- the rinks -----------------------------------------------------------------------------

constexpr int rink_count = 5;
constexpr int rink_competition = 4; // the rink a competition skates on
constexpr float rink_scale_x = 20.0f, rink_scale_y = 10.0f, rink_scale_z = 20.0f;

struct rink_record {
    const char* scene; // scene file in the rink's folder
    const char* dir;   // data folder
    int followon;      // state a performance on the rink ends in
    int fountains;     // 1: the scene has the nulls "Fountain Null 1" and "Fountain Null 2"
};
// 0 "Stadium Rink", 1 "Training Rink", 2 "Mall Rink", 3 "Beach Rink", 4 the competitions'.
extern const rink_record rink_table[rink_count];

// The current rink: the tunable rinknum under the name the rink code uses, so that the home
// screen's "Hey, Let's Go Skate!" (rinknum := 0), the editor's rink buttons and the competition
// (rink := 4) all set the one rink a performance loads. Starts at 0; a value outside the table
// counts as rink 0.
extern int& rink;

// The current rink's row (rink 0's for a value outside the table).
const rink_record& rink_current();
// Loads the current rink as the screen's scene (flow/screen.h, scenescreen) from its folder,
// with its lights, and scales the scene root's first child, the rink, by (20, 10, 20). For the
// performance, whose screen reads scene lights.
void rink_load();
// The routine editor's preview: loads the current rink as a new tree with its lights (the
// editor reads none of its own), from the rink's folder with the current folder kept, links it
// under root and scales it by (20, 10, 20). Returns the tree.
tree* rink_load_preview(tree* root);
// The state a performance on the current rink ends in.
int rink_followon();

// --- the skating camera --------------------------------------------------------------------

constexpr int skatecam_max_modes = 7; // rows of camtypes, fixcamposs and fixcamrots

enum skatecam_type : int {
    sc_dontmove = 0, // the fixed position and rotation
    sc_scrollx = 1,  // the fixed position with x following the skater
    sc_follow = 2,   // the fixed position in the locomotion null's frame, at the fixed height
    sc_tvcam = 3,    // the fixed position, looking at the skater
    sc_scrollxz = 4, // the fixed offset from the skater in x and z, at the fixed height
};

// The camera's running state. curcammode (a tunable) is the current mode.
struct skatecam_state {
    int previous = 1; // mode the blend comes from
    float t = 0;      // blend fraction: 0 starts a blend, above 0.99 the blend is done
    // The blended position and rotation of the last update, before the minimum distance, the
    // rise over the stands and the final look at the skater.
    vec pos = {0, 0, 0, 1};
    vec rot = {0, 0, 0, 0};
};
extern skatecam_state skatecam;

// Frames of a blend at the current compspeed: 30, 15, 20, 30 for compspeed 0..3 (30 for any
// other value).
int skatecam_blend_frames();
// Current and previous mode := mode, blend 0.
void skatecam_reset(int mode);
// Once per frame on a skating screen, before the scene cameras: places the camera node
// (position and rotation) after the skater's locomotion null. state picks the final pitch:
// camtip in the routine editor (state 3), camtipjskate elsewhere.
void skatecam_update(tree* loconull, tree* camera, int state);
// The "Change Camera Angle" button: 1 (left) the next mode, 2 (right) the previous one; past
// the ends it wraps, skipping mode 0 in the performance (state 9). Ignored while a blend runs;
// plays the camera sound and starts a blend otherwise.
void skatecam_change(int button, int state);
// The routine editor: mode 0's fixed position and rotation (degrees: pitch, heading, bank).
void skatecam_set_fixed0(const vec& pos, const vec& rot);

// --- the free-skating test screen ----------------------------------------------------------

// State 18: skating on game/track.lws, reached through the debug keys. The arrow keys steer the
// skater's locomotion null (left and right in x, up in -z, down lifts her), which glides 5
// units along -z every frame; the skating camera follows in mode 1 under a zoom of 11.
extern const screen_ops justskate_screen;
