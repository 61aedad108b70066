#pragma once
// State 14: the ripple surface test, a development screen with a deformable textured grid
// under three coloured lights. W drops splashes, E toggles the reflection map.
#include "engine/model/body.h"
#include "flow/state.h"

constexpr int ripple_cells = 75;              // grid vertices per side
constexpr int ripple_side = ripple_cells + 2; // with a border vertex on each side
constexpr float ripple_extent = 100.0f;       // the grid spans -100..100 in x and z

void ripple_init();
void ripple_update();
void ripple_exit();
extern const screen_ops ripple_screen; // the three, as the program installs them

// For tests: the grid body (-1 when the screen is not running) and its heights.
int ripple_body();
float ripple_height(int col, int row); // col, row in 0..ripple_side-1
void ripple_splash(int col, int row);
void ripple_step();
