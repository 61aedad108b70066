#pragma once
// The performance: the timing meter, the marks and the end of the program. Rows of the tunables
// table (app/tunables.h).

extern float meterpos, finish;
extern int meterscore, crowddiff, fatigue;
extern float lowscore;
extern int numvarieties, performanceend, leftneedle, rightneedle;
extern float needlesclxst, needlesclxend, needletransxst, needletransx2st, needletransxend,
    needletransx2end, needlesclx2st, needlesclx2end;
extern int debneedleframes, debtotframes, debcurframe;
