#pragma once
// The scene camera and the lights. Rows of the tunables table (app/tunables.h).

extern float camtx, camty, camtz, cmangp, cmangy, cmangr, camzoom, camaspect;
// cammode: 0 lookat, 1 fly, 2 reset; camattach: 0 attachlws, 1 attachroot
extern int cammode, camattach;
extern float lookaty, camspeed;
extern int curlwscam;
extern float newcamx, newcamy, newcamz, fixedcamzoom;
extern int ndirlights;
extern float ambr, ambg, ambb, ambi, dir0r, dir0g, dir0b, dir0i, dir0x, dir0y, dir0z, dir1r, dir1g,
    dir1b, dir1i, dir1x, dir1y, dir1z, dir2r, dir2g, dir2b, dir2i, dir2x, dir2y, dir2z;
extern int uselighting;
