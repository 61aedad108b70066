#pragma once
// The skater's look: colours, face photo, costume and body types. Rows of the tunables table
// (app/tunables.h).
#include <cstdint>

extern std::uint8_t skinred, skingreen, skinblue, hairred, hairgreen, hairblue;
extern int curfacerot;
extern float offu, offv, skaterscale;
extern int curcost;
extern float pitchheight; // "pitch height"
extern int cropsx0, cropsy0, cropsx1, cropsy1, cropdx0, cropdy0, cropdx1, cropdy1, cropx, cropy;
extern float cropratx, cropraty, movebutcentx, movebutcenty, movebutratx, movebutraty,
    skirtscale[4][3], skirtoffset[4][3], bodyscale[4][3];
