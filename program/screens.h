#pragma once
// The program's list of screens, one per state, and the game's hooks: what the program
// installs into the state machine, the button table and flow's hooks before the first frame.

void screens_install();
