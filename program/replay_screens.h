#pragma once
// Replay verbs and values of the screens: pressing buttons wherever the content puts them.
//   FRAME move-to BODY      the mouse to the centre of the visible node showing BODY
//   FRAME click-on BODY [B] move there, press this frame, release the next (B: 0 left)
//   expect hoverlabel TEXT  the hover label drawn this frame ('' for none)
//   expect scenephase N, buttonphase N   the screen's phases (1 intro / 0 idle / 2 exit; 1 ready)
void replay_add_screen_verbs();
