// The static button table: which scene objects are buttons on which screen, with their
// hover labels, targets, sounds, press behaviour and handlers.
#include "flow/button_hooks.h"
#include "flow/screen.h"

#include <iterator>

namespace {
constexpr button_fn none = nullptr;
}

// Press feel by group: screen-changing rows swell (pulse 5) over 600 ms; the others as their
// screens want them.
#define LEAVE(obj, label, flags, st, target, snd, fn) {obj, label, flags, st, target, snd, 5.0f, 600, 0, 0, fn, none}
#define ROW(obj, label, st, snd, pulse, ms, fn) {obj, label, 0, st, 0, snd, pulse, ms, 0, 0, fn, none}
#define HOLD(obj, label, st, pulse, ms, fn) {obj, label, 0, st, 0, -1, pulse, ms, 1, 0, fn, none}

// clang-format off
//            object               label                                 flags st target sound handler
button_row buttontable[] = {
    LEAVE("butexit.lwo",      "Exit Game",                               3, -1, 1,  -1,  exitbutton_click),
    // 0 home
    LEAVE("butoptns.lwo",     "Change System Settings",                  1, 0, 15,  153, none),
    LEAVE("butactvy.lwo",     "Go to Activities",                        1, 0, 1,   1,   none),
    LEAVE("butjuskt.lwo",     "Hey, Let's Go Skate!",                    1, 0, 9,   2,   home_juskt_click),
    LEAVE("butbka.lwo",       "Back To Main Menu",                       0, 0, 0,   4,   none),
    // 1 activities
    LEAVE("butcsktr.lwo",     "Create Skater And Costume",               3, 1, 2,   7,   none),
    LEAVE("butcostm.lwo",     "",                                        3, 1, 4,   6,   none),
    LEAVE("butroutn.lwo",     "Create Your Program",                     3, 1, 3,   9,   none),
    LEAVE("butscpbk.lwo",     "View Scrapbook",                          3, 1, 4,   5,   none),
    LEAVE("buttourn.lwo",     "Skate In Competition",                    3, 1, 5,   8,   activities_tourn_click),
    LEAVE("butbka.lwo",       "Back To Main Menu",                       1, 1, 0,   4,   none),
    // 2 create skater
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 2, 1,   27,  none),
    ROW("butload.lwo",        "Load Skater",                    2, -1, 4.0f, 600, createskater_click),
    ROW("butsave.lwo",        "Save Skater",                    2, -1, 4.0f, 600, createskater_click),
    ROW("butloadfce.lwo",     "Load A Face",                    2, -1, 4.0f, 600, createskater_click),
    ROW("butscan.lwo",        "Scan A Face",                    2, -1, 4.0f, 600, createskater_click),
    HOLD("skater2.lwo",       "",                               2, 4.0f, 0, createskater_click),
    HOLD("skater3.lwo",       "",                               2, 4.0f, 0, createskater_click),
    HOLD("skater4.lwo",       "",                               2, 4.0f, 0, createskater_click),
    HOLD("skater5.lwo",       "",                               2, 4.0f, 0, createskater_click),
    ROW("butskirt.lwo",       "Try New Skirt",                  2, -1, 4.0f, 30, createskater_click),
    ROW("butleot.lwo",        "Try New Leotard",                2, -1, 4.0f, 30, createskater_click),
    ROW("butacess.lwo",       "Modify Leotard",                 2, -1, 4.0f, 30, createskater_click),
    ROW("butskate.lwo",       "New Boot Color",                 2, -1, 4.0f, 30, createskater_click),
    ROW("butbook.lwo",        "Snapshot For Scrapbook",         2, -1, 4.0f, 600, createskater_click),
    ROW("butpaina.lwo",       "1",                              2, -1, 4.0f, 30, createskater_click),
    ROW("butpainb.lwo",       "2",                              2, -1, 4.0f, 30, createskater_click),
    ROW("buterase.lwo",       "",                               2, -1, 4.0f, 30, createskater_click),
    ROW("butdraw.lwo",        "",                               2, -1, 4.0f, 30, createskater_click),
    HOLD("moveleft.lwo",      "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("moveright.lwo",     "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("movetop.lwo",       "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("movebottom.lwo",    "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("movelefttop.lwo",   "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("moverighttop.lwo",  "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("moveleftbottom.lwo", "Adjust Face",                   2, 4.0f, 30, createskater_click),
    HOLD("moverightbottom.lwo", "Adjust Face",                  2, 4.0f, 30, createskater_click),
    HOLD("movecenter.lwo",    "Adjust Face",                    2, 4.0f, 30, createskater_click),
    HOLD("moverotleft.lwo",   "Rotate Face",                    2, 4.0f, 0, createskater_click),
    HOLD("moverotright.lwo",  "Rotate Face",                    2, 4.0f, 0, createskater_click),
    ROW("buthair.lwo",        "Pick New Hair Color",            2, -1, 4.0f, 30, createskater_click),
    ROW("butskin.lwo",        "Pick New Skin Color",            2, -1, 4.0f, 30, createskater_click),
    ROW("butbody.lwo",        "Select New Body Type",           2, -1, 4.0f, 30, createskater_click),
    {"mvcrpbrdr.lwo",         "", 0, 2, 0, -1, 4.0f, 0, 0, 0, createskater_click, createskater_hover},
    ROW("butcaly.lwo",        "Restore Calyra",                 2, -1, 4.0f, 30, createskater_click),
    // 3 routine editor
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 3, 1,   27,  none),
    ROW("import.lwo",         "Add Music To Jukebox",           3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel00.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel01.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel02.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel03.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel04.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel05.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel06.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel07.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel08.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel09.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("wheel10.lwo", "", 3, -1, 0.0f, 0, createroutine_click),
    ROW("but_add.lwo",        "Add A Move",                     3, -1, 1.0f, 20, createroutine_click),
    ROW("butgo.lwo",          "Play Program",                   3, -1, 1.0f, 20, createroutine_click),
    ROW("butstartover.lwo",   "Erase Current Program",          3, -1, 1.0f, 20, createroutine_click),
    ROW("butdelete.lwo",      "Delete Last Move",               3, -1, 1.0f, 20, createroutine_click),
    ROW("butload.lwo",        "Load Program",                   3, -1, 1.0f, 20, createroutine_click),
    ROW("butsave.lwo",        "Save Program",                   3, -1, 1.0f, 20, createroutine_click),
    ROW("butcam.lwo",         "Change Camera Angle",            3, -1, 1.0f, 20, createroutine_click),
    LEAVE("but_prg1.lwo",     "Try Your Program",                        3, 3, 9,   36,  createroutine_click),
    LEAVE("butrnk1.lwo",      "Stadium Rink",                            3, 3, 3,   -1,  createroutine_click),
    LEAVE("butrnk2.lwo",      "Training Rink",                           3, 3, 3,   -1,  createroutine_click),
    LEAVE("butrnk3.lwo",      "Mall Rink",                               3, 3, 3,   -1,  createroutine_click),
    LEAVE("butrnk4.lwo",      "Beach Rink",                              3, 3, 3,   -1,  createroutine_click),
    HOLD("timer.lwo",         "",                               3, 0.0f, 0, createroutine_click),
    ROW("but_opening.lwo",    "Opening Moves",                  3, -1, 1.0f, 20, createroutine_click),
    ROW("but_conct.lwo",      "Connecting Moves",               3, -1, 1.0f, 20, createroutine_click),
    ROW("but_edgjmp.lwo",     "Edge Jumps",                     3, -1, 1.0f, 20, createroutine_click),
    ROW("but_toepk.lwo",      "Toe Jumps",                      3, -1, 1.0f, 20, createroutine_click),
    ROW("but_split.lwo",      "Split Jumps",                    3, -1, 1.0f, 20, createroutine_click),
    ROW("but_spins.lwo",      "Spins",                          3, -1, 1.0f, 20, createroutine_click),
    ROW("but_spirals.lwo",    "Spirals",                        3, -1, 1.0f, 20, createroutine_click),
    ROW("but_comb.lwo",       "Combination Moves",              3, -1, 1.0f, 20, createroutine_click),
    ROW("but_ends.lwo",       "Final Poses",                    3, -1, 1.0f, 20, createroutine_click),
    ROW("but_msdn.lwo",       "New Jukebox Music",              3, -1, 1.0f, 20, createroutine_click),
    ROW("but_msup.lwo",       "New Jukebox Music",              3, -1, 1.0f, 20, createroutine_click),
    ROW("but_msok.lwo",       "",                               3, -1, 1.0f, 20, createroutine_click),
    ROW("butcaly.lwo",        "Restore Calyra's Favorite Routine", 3, -1, 4.0f, 30, createroutine_click),
    // 4 scrapbook
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 4, 1,   -1,  none),
    ROW("scpbkp2.lwo",        "",                               4, -1, 4.0f, 600, scrapbook_click),
    ROW("scpbkp1.lwo",        "",                               4, -1, 4.0f, 600, scrapbook_click),
    ROW("butprnt.lwo",        "Print Photo",                    4, -1, 4.0f, 600, scrapbook_click),
    ROW("butprntr.lwo",       "Print Photo",                    4, -1, 4.0f, 600, scrapbook_click),
    ROW("butcut.lwo",         "Delete Photo",                   4, -1, 4.0f, 30, scrapbook_click),
    ROW("butcutr.lwo",        "Delete Photo",                   4, -1, 4.0f, 30, scrapbook_click),
    ROW("butzoom.lwo",        "Magnify Photo",                  4, -1, 4.0f, 30, scrapbook_click),
    ROW("butzoomr.lwo",       "Magnify Photo",                  4, -1, 4.0f, 30, scrapbook_click),
    ROW("butemail.lwo",       "Email Photo",                    4, -1, 4.0f, 30, scrapbook_click),
    ROW("butemailr.lwo",      "Email Photo",                    4, -1, 4.0f, 30, scrapbook_click),
    // 5-8 competition introductions
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 5, 1,   -1,  none),
    LEAVE("butstart.lwo",     "",                                        1, 5, 7,   -1,  compintro_click),
    LEAVE("butcomp.lwo",      "Compete In Regionals",                    1, 5, 9,   160, compintro_click),
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 6, 1,   -1,  none),
    LEAVE("butstart.lwo",     "",                                        1, 6, 7,   -1,  compintro_click),
    LEAVE("butcomp.lwo",      "Can You Qualify?",                        1, 6, 9,   160, compintro_click),
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 7, 1,   -1,  none),
    LEAVE("butstart.lwo",     "",                                        1, 7, 7,   160, compintro_click),
    LEAVE("butcomp.lwo",      "Skate For The National Championship",     1, 7, 9,   -1,  compintro_click),
    LEAVE("butbka.lwo",       "Back To Activities",                      1, 8, 1,   -1,  none),
    LEAVE("butstart.lwo",     "",                                        1, 8, 7,   -1,  compintro_click),
    LEAVE("butcomp.lwo",      "The Moment Of Truth",                     1, 8, 9,   160, compintro_click),
    // 9 performance: the first Return row is the binding of a competition performance
    {"butbka.lwo",            "Return", 3, 9, 10, 23, 5.0f, 20, 0, 0, performance_click, none},
    ROW("logo.lwo",           "Pause",                          9, -1, 1.0f, 20, performance_click),
    ROW("butcam.lwo",         "Change Camera Angle",            9, -1, 1.0f, 20, performance_click),
    LEAVE("butbka.lwo",       "Return",                                  1, 9, 1,   -1,  performance_click),
    // 10 kiss-and-cry
    ROW("butbook.lwo",        "Snapshot For Scrapbook",         10, -1, 4.0f, 600, kissandcry_click),
    LEAVE("butbka.lwo",       "Return",                                  1, 10, 0,  -1,  kissandcry_click),
    LEAVE("butbka2.lwo",      "To Awards Screen",                        1, 10, 11, -1,  kissandcry_click),
    LEAVE("butbka3.lwo",      "Back To Create Program",                  1, 10, 3,  -1,  kissandcry_click),
    // 11 awards
    LEAVE("butbka.lwo",       "Return",                                  1, 11, 1,  -1,  awards_click),
    ROW("butbook.lwo",        "Snapshot For Scrapbook",         11, -1, 4.0f, 600, awards_click),
    // 15 options
    LEAVE("butbka.lwo",       "Back To Main Menu",                       1, 15, 0,  4,   none),
    LEAVE("but_cred.lwo",     "Wonder Who Made This Game?",              1, 15, 16, 23,  none),
    ROW("butkidmf.lwo",       "Change Print Format",            15, -1, 4.0f, 3, options_printformat_click),
    ROW("butkidmn.lwo",       "Change Print Format",            15, -1, 4.0f, 3, options_printformat_click),
    ROW("but_lodl.lwo",       "Adjust Graphic Detail",          15, -1, 4.0f, 3, options_detail_click),
    ROW("but_lodm.lwo",       "Adjust Graphic Detail",          15, -1, 4.0f, 3, options_detail_click),
    ROW("but_lodh.lwo",       "Adjust Graphic Detail",          15, -1, 4.0f, 3, options_detail_click),
    ROW("butnambr.lwo",       "Enter Your Name",                15, -1, 4.0f, 3, options_name_click),
};
// clang-format on
static_assert(std::size(buttontable) == button_count);
