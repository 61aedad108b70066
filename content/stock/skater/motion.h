#pragma once
// The skater in motion: stances (how she holds every joint, which blade carries her) and the
// frames of a move (where she travels, which way she faces, how high she flies), turned into
// the keys of the one shared rig. Every move scene is made this way, so every move drives the
// same branch with the same conventions.
//
// A stance turns each bone about her own axes as she stands at rest, relative to its parent
// bone (a turned thigh carries its shin and foot along). The axes: x runs to her left, y up,
// z to her back (she faces -z). Per joint, in the order they apply:
//   twist   about the vertical, before anything else: for a hanging limb a turn about its
//           own length (a leg's turn-out: negative turns the left toe out, positive the right);
//   abduct  about the front-back axis: positive moves a hanging limb toward her left (the
//           left arm or leg out to the side, the right one across), tilts the spine to her
//           right;
//   flex    about the left-right axis: positive swings a hanging limb forward (hip flexion,
//           an arm raised in front), bends the elbow (forearm), lifts the toe (foot); negative
//           bends the knee (shin); for the spine, neck and head positive leans back;
//   swing   about the vertical, last: positive turns toward her right.
// The same four angles on `body` turn her whole body about the point between her blades.
#include "content/stock/skater/rig.h"
#include "content/writers/lws_writer.h"

#include <vector>

// The bones in skater_bones order.
enum rig_index : int {
    rb_hips,
    rb_spine,
    rb_chest,
    rb_neck,
    rb_head,
    rb_larm,
    rb_lforearm,
    rb_lhand,
    rb_rarm,
    rb_rforearm,
    rb_rhand,
    rb_lthigh,
    rb_lshin,
    rb_lfoot,
    rb_lblade,
    rb_rthigh,
    rb_rshin,
    rb_rfoot,
    rb_rblade,
    rig_bone_count
};

struct joint_turn {
    float twist = 0, abduct = 0, flex = 0, swing = 0;
};

struct stance {
    joint_turn joint[rig_bone_count];
    joint_turn body;
    // Weight she puts on her left and right blade; both 0 in the air or down on the ice. The
    // weighted blades sit under loconull (the spin axis), her centre of mass when both are 0.
    float support[2] = {0.5f, 0.5f};
    // How firmly each blade is drawn onto the ice (the knee bends or straightens to reach it).
    float plant[2] = {0, 0};
    // How far each blade is laid level on the ice (the ankle turns it); 0 leaves the foot as
    // the stance holds it (a pointed toe, a toe pick).
    float flat[2] = {1, 1};
    // 1: her whole body tips about the supporting blades until her weight is over them.
    float balance = 1;
};

// t = 0 gives a, t = 1 gives b exactly.
stance stance_mix(const stance& a, const stance& b, float t);
// Left and right exchanged.
stance stance_mirror(const stance& s);

// One frame of a move.
struct move_frame {
    float x = 0, z = 0, heading = 0; // loconull: travel (world units) and travel direction
    float height = 0;                // pitch null: her lowest point above the ice
    float lean = 0;                  // pitch null bank: leaning into the curve
    float facing = 0;                // bodheadingnull: her heading relative to the travel
    stance pose;
};

// The rig branch keyed with the frames (frame i at frame i), each node's keys thinned to
// what reproduces every frame within a small tolerance.
branch_keys move_keys(const std::vector<move_frame>& frames);
