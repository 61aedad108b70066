#pragma once
// Seeding the game's random generator (the C library's). The game seeds it from the
// millisecond clock at start-up and again at every screen load. A run may fix the seed
// (rinkside --seed N): every seeding then uses that number instead, so a screen draws the
// same numbers whatever the clock says.
void random_fix_seed(unsigned seed);
// Seeds the generator from the clock, or with the fixed seed when there is one.
void random_seed_from_clock();
