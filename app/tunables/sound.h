#pragma once
// Sound effects and music. Rows of the tunables table (app/tunables.h).

extern int dosound, cursound, domusic, tune;
