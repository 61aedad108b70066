#pragma once
// The competition ladder. Rows of the tunables table (app/tunables.h).

extern int roundnum; // "round" (the C library owns the plain name)
extern int tourneyrounds, compete, youplaced;
extern float scoreavg;
