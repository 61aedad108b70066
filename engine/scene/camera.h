#pragma once
// Scene cameras, the low-level camera of tunables, the debug camera controller and the
// matrices the geometry pipeline draws with.
#include "engine/scene/math.h"

struct tree;

constexpr int max_cameras = 504;
extern tree* lwscams[max_cameras];
extern int nlwscams;
extern tree* curcam; // the node the view follows when camfree is 0
extern int camfree;  // 1: the view is the low-level camera alone

// Recomputed every frame by camera_matrices.
extern matrix camview;    // world to eye
extern matrix cammatrix;  // projection * view
extern matrix camfixed;   // projection alone, for Cammat subtrees
extern matrix camreflect; // rotation of the low-level angles, for reflection mapping

int camera_add(tree* node);     // index in the list; -1 when the list is full
void camera_remove(tree* node); // a freed camera node leaves the list
void camera_free();
void camera_update();
void camera_matrices();
void camera_aim();
vec tree_camera_point(tree* node);
void aim_angles(const vec& from, const vec& to, vec& angles);
// Forgets the previous mode and attachment and the orbit distance (a new run or a test).
void camera_reset_state();
