#pragma once
// The screen state, the debug switch and the input the main loop reads each frame. Rows of the
// tunables table (app/tunables.h).

extern int state, state2, enabledebprint, globalkey, globalmx, globalmy, globalmx640, globalmy480,
    mouseidle, hoverstart, hoverfinish;
