#pragma once
// The animation controls of the current scene. Rows of the tunables table (app/tunables.h).

extern int play, step, seqnum, stframe, endframe, curframe, restbones, restpage2, fpsmovie;
extern int currentanim;  // "current anim"
extern int runningmilli; // "running milli"
extern int changemilli;  // "change milli"
