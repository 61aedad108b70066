#pragma once
// The display, the renderer and its debug switches. Rows of the tunables table (app/tunables.h).

extern int xres, yres, selected, usesysmembuffer, usedialog, usegdi, bitmode, src16pitch;
extern float zbscale[21]; // the row "zbscale" is zbscale[0] with another step
extern int thelod;
extern float zobj1;
extern int texanim1, texanim2, usealphacutoff, alphacutoff;
extern int onebitalpha; // rows "1bitalpha" and "colorkey" (the opposite names) share it
extern int disabletrans, doshadows, shadowred, shadowgreen, shadowblue, shadowxpar, alias,
    noboundscheck, nobuildmovie, showbones, showobjs, shownull, showcam, showlights, showdrawpass1,
    showdrawpass2;
extern float testnullx, testnully, testnullz;
