#pragma once
// The routine editor: the move wheel, its slots and the timer. Rows of the tunables table
// (app/tunables.h).

extern int wheelslot;
extern float wheelwidth, wheelcenter, slotshiftx, wheelsx, slotfactor, crack0lo, crack5lo, crack0hi,
    crack5hi;
extern int numslots, page3, rout_totframes, rout_curframe;
