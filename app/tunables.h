#pragma once
// The tunables: named globals that configuration files set and the debug overlay edits.
// The variables live here so that every subsystem reads them by their system names.
#include <cstdint>

enum tunable_type : int {
    tt_byte = 0,
    tt_short = 1,
    tt_int = 2,
    tt_hex = 3,
    tt_enum = 4,
    tt_float = 5,
    tt_double = 6,
    tt_label = 7,
};

struct tunable {
    const char* name;
    void* value;
    int type;
    int step; // edited by the overlay; floats change by step / 1024
    const char* const* names;
};

constexpr int tunable_count = 343;
extern tunable tunables[tunable_count];

// First row whose name equals name exactly (case counts), or null.
tunable* tunable_find(const char* name);
// Number of names of an enum row.
int tunable_enum_count(const tunable& row);
// Puts every variable of the table (and the frame values below) back to its default.
void tunables_reset();

// --- low level camera
extern float camtx, camty, camtz, cmangp, cmangy, cmangr, camzoom, camaspect;
// --- high level camera
extern int cammode, camattach; // cammode: 0 lookat, 1 fly, 2 reset; camattach: 0 attachlws, 1 attachroot
extern float lookaty, camspeed;
extern int curlwscam;
// --- show attributes
extern float newcamx, newcamy, newcamz;
extern int showbones, showobjs, shownull, showcam, showlights, showdrawpass1, showdrawpass2;
extern std::uint8_t skinred, skingreen, skinblue, hairred, hairgreen, hairblue;
extern int curfacerot;
extern float offu, offv;
extern int thelod;
extern float crowdslope, precrowd, bellheight, bellwidth;
extern int snapjsx0, snapjsy0, snapjsx1, snapjsy1;
extern int snapcosx0, snapcosy0, snapcosx1, snapcosy1;
extern float sweetposx, sweetposy, sweetposz, sweetsclx, sweetscly, sweetsclz;
extern float skaterscale;
// --- Pell
extern int noboundscheck, nobuildmovie, alias;
extern float finish;
extern int usegdi, globalkey, meterscore, crowddiff, fatigue;
extern float lowscore;
extern int currentanim;  // "current anim"
extern int runningmilli; // "running milli"
extern int changemilli;  // "change milli"
extern int roundnum;     // "round" (the C library owns the plain name)
extern int tourneyrounds, compete, page3, youplaced;
extern float scoreavg;
extern int dosound, cursound, disabletrans, enabledebprint, curcost;
extern float pitchheight; // "pitch height"
extern int src16pitch;
extern float meterpos;
extern int wheelslot, tune;
extern float needlesclxst, needlesclxend, needletransxst, needletransx2st, needletransxend,
    needletransx2end, needlesclx2st, needlesclx2end;
extern int debneedleframes, debtotframes, debcurframe, rout_totframes, rout_curframe;
extern float wheelwidth, wheelcenter, slotshiftx, wheelsx, slotfactor;
extern float crack0lo, crack5lo, crack0hi, crack5hi;
// --- camroutine
extern int leftneedle, rightneedle, nummcammodes, curcammode;
extern float camtip, camtipjskate;
extern int hoverstart, hoverfinish;
extern int camtypes[7];        // 0 dontmove, 1 scrollx, 2 follow, 3 tvcam, 4 scrollxz
extern float fixcamposs[7][3]; // x, y, z
extern float fixcamrots[7][3]; // degrees
// --- animation
extern int play, step, seqnum, stframe, endframe, curframe, restbones, restpage2, fpsmovie,
    framestep;
// --- state
extern int state, state2;
// --- lights
extern int ndirlights;
extern float ambr, ambg, ambb, ambi;
extern float dir0r, dir0g, dir0b, dir0i, dir0x, dir0y, dir0z;
extern float dir1r, dir1g, dir1b, dir1i, dir1x, dir1y, dir1z;
extern float dir2r, dir2g, dir2b, dir2i, dir2x, dir2y, dir2z;
// --- misc
extern int numvarieties, rinknum;
extern int cropsx0, cropsy0, cropsx1, cropsy1, cropdx0, cropdy0, cropdx1, cropdy1, cropx, cropy;
extern float cropratx, cropraty;
extern float zbscale[21]; // the row "zbscale" is zbscale[0] with another step
extern int numslots, uselighting, bitmode;
extern float zobj1;
extern int texanim1, texanim2, usealphacutoff, alphacutoff;
extern int onebitalpha; // rows "1bitalpha" and "colorkey" (the opposite names) share it
extern float testnullx, testnully, testnullz, fixedcamzoom;
extern int doshadows, shadowred, shadowgreen, shadowblue, shadowxpar, domusic;
extern int globalmx, globalmy, globalmx640, globalmy480, mouseidle;
extern int xres, yres, selected, usesysmembuffer, usedialog;
// --- frame rate
extern int compspeed, autospeed, fpswanted;
extern float fps1, fps2, fpshigh;
extern int microsec1, waitmicrosec, microsec2;
extern float rinkminx, rinkminz, rinkmaxx, rinkmaxz;
extern float movebutcentx, movebutcenty, movebutratx, movebutraty;
extern int performanceend;
extern float skirtscale[4][3], skirtoffset[4][3], bodyscale[4][3];

// Frame values the main loop writes that are not rows of the table.
extern int framenum, frameden;
extern float framescale;
extern int paused;
extern int frametarget, lasttime, frametime;
