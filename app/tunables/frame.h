#pragma once
// The frame rate: the speed modes, the frame clock and its statistics. Rows of the tunables table
// (app/tunables.h).
#include <cstdint>

extern int compspeed, autospeed, fpswanted;
extern float fps1, fps2, fpshigh;
extern int microsec1, waitmicrosec, microsec2, framestep;
// Values the main loop writes that are not rows of the table.
extern int framenum, frameden;
extern float framescale;
extern int paused, frametarget, frametime;
// The microsecond clock at the end of the last frame's wait, in the clock's own 64 bits; the
// durations above are differences of such times and fit in an int.
extern std::int64_t lasttime;
