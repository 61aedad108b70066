// The tunables table: 343 rows in display order. Two pairs of rows share a variable
// (zbscale / zbscale[0], 1bitalpha / colorkey), so colorkey always reads as the opposite of
// 1bitalpha.
#include "app/tunables.h"

#include "app/tunables/animation.h"
#include "app/tunables/camera.h"
#include "app/tunables/competition.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/scrapbook.h"
#include "app/tunables/skater.h"
#include "app/tunables/sound.h"
#include "app/tunables/state.h"

#include <cstring>
#include <iterator>

// clang-format off
float camtx, camty, camtz, cmangp, cmangy, cmangr, camzoom, camaspect;
// The table shows these as names: cammode 0 to 2 is lookat, fly, reset, and camattach 0 or 1 is
// attachlws, attachroot.
int cammode, camattach;
float lookaty, camspeed;
int curlwscam;
float newcamx, newcamy, newcamz;
int showbones, showobjs, shownull, showcam, showlights, showdrawpass1, showdrawpass2;
// Single bytes, so their rows must use BYTE: a reset through an INT row would write four bytes and
// run over the neighbours.
std::uint8_t skinred, skingreen, skinblue, hairred, hairgreen, hairblue;
int curfacerot;
float offu, offv;
int thelod;
float crowdslope, precrowd, bellheight, bellwidth;
int snapjsx0, snapjsy0, snapjsx1, snapjsy1;
int snapcosx0, snapcosy0, snapcosx1, snapcosy1;
float sweetposx, sweetposy, sweetposz, sweetsclx, sweetscly, sweetsclz;
float skaterscale;
int noboundscheck, nobuildmovie, alias;
float finish;
int usegdi, globalkey, meterscore, crowddiff, fatigue;
float lowscore;
int currentanim, runningmilli, changemilli, roundnum;
int tourneyrounds, compete, page3, youplaced;
float scoreavg;
int dosound, cursound, disabletrans, enabledebprint, curcost;
float pitchheight;
int src16pitch;
float meterpos;
int wheelslot, tune;
float needlesclxst, needlesclxend, needletransxst, needletransx2st, needletransxend,
    needletransx2end, needlesclx2st, needlesclx2end;
int debneedleframes, debtotframes, debcurframe, rout_totframes, rout_curframe;
float wheelwidth, wheelcenter, slotshiftx, wheelsx, slotfactor;
float crack0lo, crack5lo, crack0hi, crack5hi;
int leftneedle, rightneedle, nummcammodes, curcammode;
float camtip, camtipjskate;
int hoverstart, hoverfinish;
// Each entry is an index into routinecams. The size 7 is repeated in the CAMROW lines of the table
// and in the default tables of tunables_reset, so they have to change together.
int camtypes[7];
// The second index is x, y, z in that order, as the row names made by CAMROW show; fixcamrots is
// laid out the same way.
float fixcamposs[7][3];
float fixcamrots[7][3];
int play, step, seqnum, stframe, endframe, curframe, restbones, restpage2, fpsmovie, framestep;
int state, state2;
int ndirlights;
float ambr, ambg, ambb, ambi;
float dir0r, dir0g, dir0b, dir0i, dir0x, dir0y, dir0z;
float dir1r, dir1g, dir1b, dir1i, dir1x, dir1y, dir1z;
float dir2r, dir2g, dir2b, dir2i, dir2x, dir2y, dir2z;
int numvarieties, rinknum;
int cropsx0, cropsy0, cropsx1, cropsy1, cropdx0, cropdy0, cropdx1, cropdy1, cropx, cropy;
float cropratx, cropraty;
// Entry 0 has two rows, zbscale[0] and zbscale, so an edit through one shows in the other. The two
// rows keep separate steps, 0 and 64.
float zbscale[21];
int numslots, uselighting, bitmode;
float zobj1;
int texanim1, texanim2, usealphacutoff, alphacutoff;
// A C++ name cannot begin with a digit, so the row called 1bitalpha is backed by this variable.
int onebitalpha;
float testnullx, testnully, testnullz, fixedcamzoom;
int doshadows, shadowred, shadowgreen, shadowblue, shadowxpar, domusic;
int globalmx, globalmy, globalmx640, globalmy480, mouseidle;
int xres, yres, selected, usesysmembuffer, usedialog;
// compspeed is an index into frameratemodes, while fpswanted is a plain number held to fps_range.
int compspeed, autospeed, fpswanted;
float fps1, fps2, fpshigh;
int microsec1, waitmicrosec, microsec2;
float rinkminx, rinkminz, rinkmaxx, rinkmaxz;
float movebutcentx, movebutcenty, movebutratx, movebutraty;
int performanceend;
// Four groups of x, y, z each, matched by the TRIPLE rows with k from 0 to 3.
float skirtscale[4][3], skirtoffset[4][3], bodyscale[4][3];

// From here down the variables have no row in the table. The loop in tunables_reset does not reach
// them, so it sets them by hand at its end, and a new one needs a line there too.
int framenum, frameden;
float framescale;
int paused;
int frametarget, frametime;
std::int64_t lasttime;

namespace {

// In each of these lists the position is the stored value, so reordering names changes what
// existing numbers mean. The closing null is what stops tunable_enum_count; a list without it
// would be read past its end.
constexpr const char* noyes[] = {"no", "yes", nullptr};
// The reverse of noyes, for the second row on onebitalpha: a stored 1 reads as yes under 1bitalpha
// and as no under colorkey.
constexpr const char* yesno[] = {"yes", "no", nullptr};
constexpr const char* cammodes[] = {"lookat", "fly", "reset", nullptr};
constexpr const char* camattaches[] = {"attachlws", "attachroot", nullptr};
constexpr const char* pixellayouts[] = {"bitmode555", "bitmode565", nullptr};
// Both the CAMROW rows and camtype_defaults count in this order, so scrollxz is 4 although it
// resembles scrollx, which is 1. A new name belongs at the end, before the null.
constexpr const char* routinecams[] = {"dontmove", "scrollx", "follow", "tvcam", "scrollxz", nullptr};
constexpr const char* frameratemodes[] = {"disabled", "slow 15fps", "med 20fps", "fast 30fps", nullptr};

// The sizes of the display's mode list, smallest to largest (320 x 200 to 1280 x 1024), a
// frame-rate target that gives every frame a wait of at least a millisecond, and a depth
// scale that keeps the depth of the visible scene in the depth buffer's range.
constexpr tunable_range width_range = {320, 1280, "a screen width of the mode list"};
// Width and height are tested separately, each against its own limits, so a pair can pass both
// tests without being a size in the mode list.
constexpr tunable_range height_range = {200, 1024, "a screen height of the mode list"};
constexpr tunable_range fps_range = {1, 1000, "a frame rate"};
constexpr tunable_range depth_range = {0.001, 1000, "a depth scale"};

// The fields are name, address, type, step, list of names and, where given, range. A label has no
// address, so code that goes through the rows must look at the type before it follows the pointer.
#define LABEL(text)          {text, nullptr, tt_label, 0, nullptr}
#define BLANK                {"", nullptr, tt_label, 0, nullptr}
// The address loses its type in the row, so the compiler does not notice an INT on a float
// variable. The type tag alone decides how many bytes are written and how they are read.
#define INT(name, var)       {name, &(var), tt_int, 1, nullptr}
#define INTS(name, var, s)   {name, &(var), tt_int, s, nullptr}
#define BYTE(name, var, s)   {name, &(var), tt_byte, s, nullptr}
#define FLT(name, var, s)    {name, &(var), tt_float, s, nullptr}
// The variable must be an int, since tunables_reset handles tt_enum and tt_int alike.
#define ENUM(name, var, l)   {name, &(var), tt_enum, 1, l}
// Only the two macros ending in R fill in the range; tunable_in_range accepts any value for a row
// whose range is null.
#define INTR(name, var, r)   {name, &(var), tt_int, 1, nullptr, &(r)}
#define FLTR(name, var, s, r) {name, &(var), tt_float, s, nullptr, &(r)}
// Seven rows for one light. The number is pasted into the variable and turned into text for the
// name, so DIRLIGHT(1) starts with the row dir1r on the variable dir1r. The argument has to be a
// bare digit for this to work.
#define DIRLIGHT(n) \
    FLT("dir" #n "r", dir##n##r, 16384), FLT("dir" #n "g", dir##n##g, 16384), \
    FLT("dir" #n "b", dir##n##b, 16384), FLT("dir" #n "i", dir##n##i, 64), \
    FLT("dir" #n "x", dir##n##x, 64), FLT("dir" #n "y", dir##n##y, 64), FLT("dir" #n "z", dir##n##z, 64)
// Seven rows for one camera: its type by name, then three position and three rotation values.
// CAMROW(2) starts with camtypes[2] and ends with fixcamrots[2].z.
#define CAMROW(k) \
    ENUM("camtypes[" #k "]", camtypes[k], routinecams), \
    FLT("fixcamposs[" #k "].x", fixcamposs[k][0], 1024), FLT("fixcamposs[" #k "].y", fixcamposs[k][1], 1024), \
    FLT("fixcamposs[" #k "].z", fixcamposs[k][2], 1024), FLT("fixcamrots[" #k "].x", fixcamrots[k][0], 1024), \
    FLT("fixcamrots[" #k "].y", fixcamrots[k][1], 1024), FLT("fixcamrots[" #k "].z", fixcamrots[k][2], 1024)
#define ZB(k) FLTR("zbscale[" #k "]", zbscale[k], 0, depth_range)
// Joins base, index and axis into the name: TRIPLE("skirtscale", skirtscale, 1, 64) makes
// skirtscale1x, skirtscale1y and skirtscale1z on skirtscale[1][0] to skirtscale[1][2].
#define TRIPLE(base, arr, k, s) \
    FLT(base #k "x", arr[k][0], s), FLT(base #k "y", arr[k][1], s), FLT(base #k "z", arr[k][2], s)

} // namespace

// Headings and blank lines are rows too and count towards tunable_count, so adding or removing any
// row means changing that constant, or the static_assert below stops the build. default_steps runs
// parallel to this table by index, which holds as long as rows are not moved at run time.
tunable tunables[] = {
    LABEL("---- new LOW LEVEL CAMERA ----"),
    FLT("camtx", camtx, 16384), FLT("camty", camty, 16384), FLT("camtz", camtz, 16384),
    FLT("cmangp", cmangp, 16384), FLT("cmangy", cmangy, 16384), FLT("cmangr", cmangr, 16384),
    FLT("camzoom", camzoom, 256), FLT("camaspect", camaspect, 64),
    BLANK,
    LABEL("---- new HI LEVEL CAMERA ----"),
    ENUM("cammode", cammode, cammodes), ENUM("camattach", camattach, camattaches),
    FLT("lookaty", lookaty, 4096), FLT("camspeed", camspeed, 512), INT("curlwscam", curlwscam),
    BLANK,
    LABEL("---- SHOW ATTRIBUTES ----"),
    FLT("newcamx", newcamx, 16384), FLT("newcamy", newcamy, 16384), FLT("newcamz", newcamz, 16384),
    ENUM("showbones", showbones, noyes), ENUM("showobjs", showobjs, noyes),
    ENUM("shownull", shownull, noyes), ENUM("showcam", showcam, noyes),
    ENUM("showlights", showlights, noyes), ENUM("showdrawpass1", showdrawpass1, noyes),
    ENUM("showdrawpass2", showdrawpass2, noyes),
    BYTE("skinred", skinred, 4), BYTE("skingreen", skingreen, 4), BYTE("skinblue", skinblue, 4),
    BYTE("hairred", hairred, 4), BYTE("hairgreen", hairgreen, 4), BYTE("hairblue", hairblue, 4),
    INTS("curfacerot", curfacerot, 4), FLT("offu", offu, 64), FLT("offv", offv, 64),
    INT("thelod", thelod),
    FLT("crowdslope", crowdslope, 1024), FLT("precrowd", precrowd, 1024),
    FLT("bellheight", bellheight, 1024), FLT("bellwidth", bellwidth, 1024),
    INT("snapjsx0", snapjsx0), INT("snapjsy0", snapjsy0), INT("snapjsx1", snapjsx1), INT("snapjsy1", snapjsy1),
    INT("snapcosx0", snapcosx0), INT("snapcosy0", snapcosy0), INT("snapcosx1", snapcosx1), INT("snapcosy1", snapcosy1),
    FLT("sweetposx", sweetposx, 1024), FLT("sweetposy", sweetposy, 1024), FLT("sweetposz", sweetposz, 1024),
    FLT("sweetsclx", sweetsclx, 1024), FLT("sweetscly", sweetscly, 1024), FLT("sweetsclz", sweetsclz, 1024),
    FLT("skaterscale", skaterscale, 64),
    BLANK,
    LABEL("---- Pell ----"),
    INT("noboundscheck", noboundscheck), INT("nobuildmovie", nobuildmovie), INT("alias", alias),
    FLT("finish", finish, 1024), INT("usegdi", usegdi), INT("globalkey", globalkey),
    INT("meterscore", meterscore), INT("crowddiff", crowddiff), INT("fatigue", fatigue),
    FLT("lowscore", lowscore, 1024), INT("current anim", currentanim),
    INT("running milli", runningmilli), INT("change milli", changemilli), INT("round", roundnum),
    INT("tourneyrounds", tourneyrounds), INT("compete", compete), INT("page3", page3),
    INT("youplaced", youplaced), FLT("scoreavg", scoreavg, 1), INT("dosound", dosound),
    INT("cursound", cursound), INT("disabletrans", disabletrans), INT("enabledebprint", enabledebprint),
    INT("curcost", curcost), FLT("pitch height", pitchheight, 1024), INT("src16pitch", src16pitch),
    FLT("meterpos", meterpos, 1024), INT("wheelslot", wheelslot), INT("tune", tune),
    FLT("needlesclxst", needlesclxst, 64), FLT("needlesclxend", needlesclxend, 64),
    FLT("needletransxst", needletransxst, 64), FLT("needletransx2st", needletransx2st, 64),
    FLT("needletransxend", needletransxend, 64), FLT("needletransx2end", needletransx2end, 64),
    FLT("needlesclx2st", needlesclx2st, 64), FLT("needlesclx2end", needlesclx2end, 64),
    ENUM("debneedleframes", debneedleframes, noyes), INT("debtotframes", debtotframes),
    INT("debcurframe", debcurframe), INT("rout_totframes", rout_totframes),
    INT("rout_curframe", rout_curframe),
    FLT("wheelwidth", wheelwidth, 1024), FLT("wheelcenter", wheelcenter, 1024),
    FLT("slotshiftx", slotshiftx, 1024), FLT("wheelsx", wheelsx, 1024), FLT("slotfactor", slotfactor, 1024),
    FLT("crack0lo", crack0lo, 1024), FLT("crack5lo", crack5lo, 1024),
    FLT("crack0hi", crack0hi, 1024), FLT("crack5hi", crack5hi, 1024),
    BLANK,
    LABEL("---- camroutine ----"),
    INT("leftneedle", leftneedle), INT("rightneedle", rightneedle),
    INT("nummcammodes", nummcammodes), INT("curcammode", curcammode),
    FLT("camtip", camtip, 1024), FLT("camtipjskate", camtipjskate, 1024),
    INT("hoverstart", hoverstart), INT("hoverfinish", hoverfinish),
    CAMROW(0), CAMROW(1), CAMROW(2), CAMROW(3), CAMROW(4), CAMROW(5), CAMROW(6),
    BLANK,
    LABEL("---- ANIMATION ----"),
    ENUM("play", play, noyes), INT("step", step), INT("seqnum", seqnum), INT("stframe", stframe),
    INT("endframe", endframe), INT("curframe", curframe), ENUM("restbones", restbones, noyes),
    INT("restpage2", restpage2), INT("fpsmovie", fpsmovie), INT("framestep", framestep),
    BLANK,
    LABEL("---- STATE ----"),
    INT("state", state), INT("state2", state2),
    BLANK,
    LABEL("---- LIGHTS ----"),
    INT("ndirlights", ndirlights), FLT("ambr", ambr, 16384), FLT("ambg", ambg, 16384),
    FLT("ambb", ambb, 16384), FLT("ambi", ambi, 64),
    LABEL("----"), DIRLIGHT(0),
    LABEL("----"), DIRLIGHT(1),
    LABEL("----"), DIRLIGHT(2),
    BLANK,
    LABEL("---- MISC ----"),
    INT("numvarieties", numvarieties), INT("rinknum", rinknum),
    INT("cropsx0", cropsx0), INT("cropsy0", cropsy0), INT("cropsx1", cropsx1), INT("cropsy1", cropsy1),
    INT("cropdx0", cropdx0), INT("cropdy0", cropdy0), INT("cropdx1", cropdx1), INT("cropdy1", cropdy1),
    INT("cropx", cropx), INT("cropy", cropy), FLT("cropratx", cropratx, 1024), FLT("cropraty", cropraty, 1024),
    BLANK,
    ZB(0), ZB(1), ZB(2), ZB(3), ZB(4), ZB(5), ZB(6), ZB(7), ZB(8), ZB(9), ZB(10),
    ZB(11), ZB(12), ZB(13), ZB(14), ZB(15), ZB(16), ZB(17), ZB(18), ZB(19), ZB(20),
    INT("numslots", numslots), ENUM("uselighting", uselighting, noyes),
    ENUM("bitmode", bitmode, pixellayouts), FLT("zobj1", zobj1, 32768), FLTR("zbscale", zbscale[0], 64, depth_range),
    INT("texanim1", texanim1), INT("texanim2", texanim2),
    ENUM("usealphacutoff", usealphacutoff, noyes), INTS("alphacutoff", alphacutoff, 4),
    ENUM("1bitalpha", onebitalpha, noyes), ENUM("colorkey", onebitalpha, yesno),
    FLT("testnullx", testnullx, 4096), FLT("testnully", testnully, 4096), FLT("testnullz", testnullz, 4096),
    FLT("fixedcamzoom", fixedcamzoom, 256), INT("doshadows", doshadows),
    INT("shadowred", shadowred), INT("shadowgreen", shadowgreen), INT("shadowblue", shadowblue),
    INT("shadowxpar", shadowxpar), INT("domusic", domusic),
    INT("globalmx", globalmx), INT("globalmy", globalmy), INT("globalmx640", globalmx640),
    INT("globalmy480", globalmy480), INT("mouseidle", mouseidle),
    INTR("xres", xres, width_range), INTR("yres", yres, height_range), INT("selected", selected),
    INT("usesysmembuffer", usesysmembuffer), ENUM("usedialog", usedialog, noyes),
    BLANK,
    LABEL("---- FRAME RATE ----"),
    ENUM("compspeed", compspeed, frameratemodes), INT("autospeed", autospeed), INTR("fpswanted", fpswanted, fps_range),
    FLT("fps1", fps1, 1024), FLT("fps2", fps2, 1024), FLT("fpshigh", fpshigh, 1024),
    INT("microsec1", microsec1), INT("waitmicrosec", waitmicrosec), INT("microsec2", microsec2),
    BLANK,
    FLT("rinkminx", rinkminx, 4096), FLT("rinkminz", rinkminz, 4096),
    FLT("rinkmaxx", rinkmaxx, 4096), FLT("rinkmaxz", rinkmaxz, 4096),
    FLT("movebutcentx", movebutcentx, 1024), FLT("movebutcenty", movebutcenty, 1024),
    FLT("movebutratx", movebutratx, 1024), FLT("movebutraty", movebutraty, 1024),
    INT("performanceend", performanceend),
    TRIPLE("skirtscale", skirtscale, 0, 64), TRIPLE("skirtscale", skirtscale, 1, 64),
    TRIPLE("skirtscale", skirtscale, 2, 64), TRIPLE("skirtscale", skirtscale, 3, 64),
    TRIPLE("skirtoffset", skirtoffset, 0, 64), TRIPLE("skirtoffset", skirtoffset, 1, 64),
    TRIPLE("skirtoffset", skirtoffset, 2, 64), TRIPLE("skirtoffset", skirtoffset, 3, 64),
    TRIPLE("bodyscale", bodyscale, 0, 64), TRIPLE("bodyscale", bodyscale, 1, 64),
    TRIPLE("bodyscale", bodyscale, 2, 64), TRIPLE("bodyscale", bodyscale, 3, 64),
    LABEL("---- BUTTONS ----"),
};
// clang-format on
static_assert(std::size(tunables) == tunable_count);

namespace {
// Steps as built, so a reset also undoes the overlay's step edits.
int default_steps[tunable_count];
// Constant initialisation makes this false before any constructor runs, so the first reset, made
// while the program loads, does take the copy.
bool steps_saved = false;
} // namespace

// The match is exact, including case and spaces, as in "running milli". The first row wins when
// names repeat, as the blank rows and the "----" headings do. A heading can be returned as well,
// and its value pointer is null; an unknown name gives null.
tunable* tunable_find(const char* name) {
    for (tunable& row : tunables)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// The valid values of an enum row run from 0 to this count less one: noyes gives 2, routinecams
// gives 5. A row without names gives 0, so a caller must not divide by the result unchecked.
int tunable_enum_count(const tunable& row) {
    int n = 0;
    if (row.names)
        while (row.names[n]) ++n;
    return n;
}

// Both ends belong to the range: for xres 320 and 1280 pass, 319 does not. A NaN fails both
// comparisons and is refused where there is a range. The test only answers; it does not clamp or
// store anything.
bool tunable_in_range(const tunable& row, double v) {
    return !row.range || (v >= row.range->lo && v <= row.range->hi);
}

// Works in three passes: steps back to their built values, every row's variable to zero, then the
// defaults that are not zero. A variable with a row and a zero default needs no line of its own
// here.
void tunables_reset() {
    // The copy has to be taken before the loop below writes any step, and only once; a later copy
    // would pick up edited steps as the defaults.
    if (!steps_saved) {
        for (int i = 0; i < tunable_count; ++i) default_steps[i] = tunables[i].step;
        steps_saved = true;
    }
    for (int i = 0; i < tunable_count; ++i) {
        tunable& row = tunables[i];
        row.step = default_steps[i];
        // Each type is cleared at its own width. Variables with two rows are simply cleared twice.
        switch (row.type) {
        case tt_byte:
            *static_cast<std::uint8_t*>(row.value) = 0;
            break;
        case tt_int:
        case tt_enum:
            *static_cast<int*>(row.value) = 0;
            break;
        case tt_float:
            *static_cast<float*>(row.value) = 0.0f;
            break;
        // Headings and blanks end up here; their null pointer must not be written through.
        default:
            break;
        }
    }
    // Everything from here on must follow the loop, which would otherwise wipe it back to zero.
    xres = 640;
    yres = 480;
    bitmode = 0;
    domusic = 1;
    dosound = 1;
    fpswanted = 30;
    framestep = 1;
    fpsmovie = 15;
    thelod = 3;
    tune = 10;
    // Shown as reset in the cammodes list.
    cammode = 2;
    camspeed = 2.0f;
    newcamy = 300.0f;
    newcamz = -700.0f;
    showbones = showobjs = showdrawpass1 = showdrawpass2 = 1;
    uselighting = 1;
    usealphacutoff = 1;
    alphacutoff = 9;
    // Reads as 1bitalpha yes and colorkey no.
    onebitalpha = 1;
    doshadows = 1;
    shadowred = 130;
    shadowgreen = 173;
    shadowblue = 201;
    shadowxpar = 50;
    fixedcamzoom = 3.2f;
    numslots = 128;
    offu = offv = 0.5f;
    skaterscale = 1.3f;
    bellheight = 1.0f;
    bellwidth = 500.0f;
    crowddiff = 80;
    lowscore = 4.0f;
    sweetsclx = sweetscly = sweetsclz = 1.0f;
    snapjsx0 = 148, snapjsy0 = 15, snapjsx1 = 507, snapjsy1 = 319;
    snapcosx0 = 240, snapcosy0 = 140, snapcosx1 = 505, snapcosy1 = 433;
    // The matching cropsx0 and cropsy0 keep the zero from the loop.
    cropsx1 = cropsy1 = 127;
    cropratx = 1.0f;
    cropraty = -1.0f;
    // Equal to the number of entries in camtypes, fixcamposs and fixcamrots; a larger value would
    // not have entries behind it.
    nummcammodes = 7;
    hoverstart = 15;
    hoverfinish = 120;
    // By the routinecams list these are dontmove, scrollx, scrollxz, follow and three times tvcam.
    static const int camtype_defaults[7] = {0, 1, 4, 2, 3, 3, 3};
    static const float campos_defaults[7][3] = {{0, 0, 0},        {0, 117, -1189}, {0, 92, -828},
                                                {0, 143, -316},   {2058, 143, 0},  {248, 143, 1185},
                                                {-2312, 143, -31}};
    // In the same x, y, z order as the positions above, one triple per camera.
    static const float camrot_defaults[7][3] = {{0, 0, 0},   {9, 0, 0},    {6, 0, 0},   {21, 0, 0},
                                                {8, -90, 0}, {0, -180, 0}, {0, -270, 0}};
    // The same k picks from all three tables, so their rows must stay aligned. Camera 4, for
    // example, becomes a tvcam at (2058, 143, 0) with rotation (8, -90, 0).
    for (int k = 0; k < 7; ++k) {
        camtypes[k] = camtype_defaults[k];
        for (int c = 0; c < 3; ++c) {
            fixcamposs[k][c] = campos_defaults[k][c];
            fixcamrots[k][c] = camrot_defaults[k][c];
        }
    }
    // The limits are even about zero in z, at 892 each way, but not in x: -1840 to 1848 puts the
    // middle at 4, so one cannot be derived by negating the other.
    rinkminx = -1840.0f;
    rinkminz = -892.0f;
    rinkmaxx = 1848.0f;
    rinkmaxz = 892.0f;
    restpage2 = 1;
    nobuildmovie = 1;
    performanceend = 1;

    // These have no rows, so without these lines a second reset would leave them as the last run
    // had them.
    framenum = frameden = 1;
    framescale = 1.0f;
    paused = 0;
    frametarget = frametime = 0;
    lasttime = 0;
}

namespace {
// Defaults hold from the first instruction of the program, before main runs.
struct defaults_at_load {
    // Objects in one source file are built in the order they are defined, so this one stays below
    // the table, the saved steps and the flag that the reset uses.
    defaults_at_load() { tunables_reset(); }
} defaults_at_load_instance;
} // namespace
