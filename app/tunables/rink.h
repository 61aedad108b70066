#pragma once
// The rinks and the skating camera. Rows of the tunables table (app/tunables.h).

extern int rinknum;
extern float rinkminx, rinkminz, rinkmaxx, rinkmaxz, crowdslope, precrowd, bellheight, bellwidth,
    sweetposx, sweetposy, sweetposz, sweetsclx, sweetscly, sweetsclz;
extern int nummcammodes, curcammode;
extern float camtip, camtipjskate;
extern int camtypes[7];        // 0 dontmove, 1 scrollx, 2 follow, 3 tvcam, 4 scrollxz
extern float fixcamposs[7][3]; // x, y, z
extern float fixcamrots[7][3]; // degrees
