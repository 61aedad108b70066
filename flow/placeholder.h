#pragma once
// A screen whose real content is not built yet: it clears the frame to the background
// colour and writes the state's name with the text font. Every state without a screen of its
// own runs it; a screen module that is not built yet may use its operations for its row.
#include "flow/state.h"

void placeholder_init();   // shows the cursor
void placeholder_update(); // draws the current state's name
void placeholder_exit();   // nothing to release
extern const screen_ops placeholder_screen;

// Draws the placeholder frame of a state.
void placeholder_screen_update(int state);
