// The static button table: which scene objects are buttons on which screen, with their
// hover labels, targets, sounds, press behaviour and handler slots.
#include "app/sound_ids.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "media/sfx.h"

#include <cstdlib>
#include <iterator>

namespace {

// The exit button, on every screen: from home it ends the game with a farewell picked at
// random; from anywhere else it goes back to the activities.
void exitbutton_click(int, tree*) {
    // The exit button's table row is bound to every_state, so one handler serves all screens and
    // has to branch on the current one. The row carries snd_none because the sound differs by
    // branch: a farewell from home, snd_back_to_menu elsewhere. The row's fixed target is
    // st_activities, which fits the second branch; ending the game from home is asked for here
    // with a request of its own.
    if (curstate == st_home) {
        // Five entries but four different sounds: snd_farewell_byebye stands first and last, so it
        // comes up about two times in five and each of the others about one in five. The length is
        // written again as the modulus where the sound is picked, so the two fives must change
        // together. A longer list with the old modulus would leave its tail unplayed, and a
        // shorter one would be read past its end.
        static const int farewell[5] = {snd_farewell_byebye, snd_farewell_seeyou,
                                        snd_farewell_comeback, snd_farewell_goodbye,
                                        snd_farewell_byebye};
        // Clearing the flag makes cursor_draw return before it touches the cursor sprites, so
        // frames drawn from here on carry no mouse cursor. It is cleared before the sound starts
        // and is not set again in this handler. The other branch leaves the flag alone, because
        // there the player goes on to another screen and still needs the cursor.
        drawcursor = 0;
        // The remainder is 0 to 4, because std::rand never returns a negative number, so the index
        // stays inside the array. A draw of 7 gives 7 % 5 = 2, which is snd_farewell_comeback; a
        // draw of 14 gives 4, the second snd_farewell_byebye.
        sfx_play(farewell[std::rand() % 5]);
        // Stands between starting the farewell and asking for the end of the game, so the request
        // is not made until this call has returned. With the two calls swapped, the shutdown would
        // already be requested while the farewell was only beginning. The branch that returns to
        // the activities has no such wait, since the game keeps running there.
        sfx_wait();
        // Here -1 takes the place of a screen number and asks for the end of the game. The screens
        // in the table below are numbered from 0 for home, so -1 cannot be mistaken for one of
        // them. Code that handles requests has to deal with this value before using it as a screen
        // index.
        state_request(-1);
    } else {
        // The same sound as the Back To Main Menu rows use, although this branch leads to the
        // activities and not to home. It is played from the handler because the exit button's row
        // has snd_none; giving that row a sound of its own would put a second sound beside this
        // one, and beside the farewell when leaving from home.
        sfx_play(snd_back_to_menu);
        // The target does not depend on the screen being left, so a performance, the options and
        // the scrapbook all return to the same place. The activities screen takes this branch too,
        // since just home is tested for above; the request then names the screen already showing.
        // Leaving the game with this button therefore takes two presses from any screen but home:
        // one to reach the activities does not end it, and home must be the current state when it
        // is pressed.
        state_request(st_activities);
    }
}

} // namespace

// The exit button's handler is the framework's own; the screens fill the other slots.
button_fn button_handlers[button_slot_count] = {nullptr, exitbutton_click};
// The initializer above fills the array by position: index 0 is null, index 1 is the exit handler
// and the remaining slots start null. Nothing in that list names the slot, so this check ties the
// position to the enumerator. If a new slot were numbered ahead of bh_exitbutton, the build would
// stop here; without the check, the exit row would look up another slot and the exit handler would
// answer to the wrong button.
static_assert(bh_exitbutton == 1);

// Binds screen handlers to the slot numbers that the table rows carry. Rows hold a slot and not a
// function, so one installed entry serves every row with that slot: a single entry for
// bh_createskater_click covers load, save, the face arrows and the rest of that screen, and the
// handler tells them apart by its arguments. Each slot must lie from 0 to button_slot_count - 1,
// as it is used directly as an index. An n of 0 installs nothing.
void button_hooks_install(const button_hook* hooks, int n) {
    // Entries are applied in order, and a null function is skipped and does not clear its slot.
    // Given slot 2 with f, slot 3 with null and slot 2 with g, slot 2 ends up with g and slot 3
    // keeps what it had. Separate calls add up in the same way, so screens can install their
    // handlers one after another. An entry for slot 1 would replace the exit handler set above.
    for (int i = 0; i < n; ++i)
        if (hooks[i].fn) button_handlers[hooks[i].slot] = hooks[i].fn;
}

// Press feel by group: screen-changing rows (LEAVE) swell (pulse 5) over 600 ms; the others
// (ROW, HOLD for hold buttons, HOVER with a hover handler too) as their screens want them,
// with no sound and no target.
#define LEAVE(obj, label, flags, st, target, snd, fn)                                              \
    { obj, label, flags, st, target, snd, 5.0f, 600, 0, 0, fn, bh_none }
// For buttons that act within their screen. Flags and target are fixed at 0, so a row that must
// change screens needs LEAVE, or a written-out initializer like the first Return row of the
// performance, which wants 20 ms where LEAVE fixes 600. Play Program, with pulse 1.0f and 20 ms,
// becomes {"butgo.lwo", "Play Program", 0, st_createroutine, 0, snd_none, 1.0f, 20, 0, 0,
// bh_createroutine_click, bh_none}. The values go in by position, so a change to the field order
// of button_row must be made in all four macros and in that written-out row.
#define ROW(obj, label, st, pulse, ms, fn)                                                         \
    { obj, label, 0, st, 0, snd_none, pulse, ms, 0, 0, fn, bh_none }
// Differs from ROW in a single value, the 1 after the milliseconds that marks a hold button. The
// face arrows, the face rotation, the skater figures and the routine timer use it. The time is
// still given per row: moveleft.lwo has 30 and moverotleft.lwo has 0. Turning a ROW into a HOLD
// needs no other change, since both take the same arguments in the same order.
#define HOLD(obj, label, st, pulse, ms, fn)                                                        \
    { obj, label, 0, st, 0, snd_none, pulse, ms, 1, 0, fn, bh_none }
// The one macro that fills the last field; the other three put bh_none there. Both handlers are
// given as slot numbers, click first and hover second, and swapping them would still compile. Its
// single use is mvcrpbrdr.lwo on the create skater screen, with bh_createskater_click and
// bh_createskater_hover. Whichever macro a new row uses, button_count must grow with it, or the
// size check after the table stops the build.
#define HOVER(obj, label, st, pulse, ms, fn, hover)                                                \
    { obj, label, 0, st, 0, snd_none, pulse, ms, 0, 0, fn, hover }

// clang-format off
//  LEAVE(object                 label                                  flags                 state             target            sound                  onclick
//  ROW(  object                 label                                  state             pulse ms   onclick [onhover]
button_row buttontable[] = {
    LEAVE("butexit.lwo",         "Exit Game",                           bf_leave | bf_noexit, every_state,      st_activities,    snd_none,              bh_exitbutton),
    // 0 home
    LEAVE("butoptns.lwo",        "Change System Settings",              bf_leave,             st_home,          st_options,       snd_click_options,     bh_none),
    LEAVE("butactvy.lwo",        "Go to Activities",                    bf_leave,             st_home,          st_activities,    snd_click_activities,  bh_none),
    LEAVE("butjuskt.lwo",        "Hey, Let's Go Skate!",                bf_leave,             st_home,          st_performance,   snd_lets_go_skate,     bh_home_juskt),
    LEAVE("butbka.lwo",          "Back To Main Menu",                   0,                    st_home,          st_home,          snd_back_to_menu,      bh_none),
    // 1 activities
    LEAVE("butcsktr.lwo",        "Create Skater And Costume",           bf_leave | bf_noexit, st_activities,    st_createskater,  snd_click_skater,      bh_none),
    LEAVE("butcostm.lwo",        "",                                    bf_leave | bf_noexit, st_activities,    st_scrapbook,     snd_click_costume,     bh_none),
    LEAVE("butroutn.lwo",        "Create Your Program",                 bf_leave | bf_noexit, st_activities,    st_createroutine, snd_click_routine,     bh_none),
    LEAVE("butscpbk.lwo",        "View Scrapbook",                      bf_leave | bf_noexit, st_activities,    st_scrapbook,     snd_shutter,           bh_none),
    LEAVE("buttourn.lwo",        "Skate In Competition",                bf_leave | bf_noexit, st_activities,    st_regionals,     snd_click_competition, bh_activities_tourn),
    LEAVE("butbka.lwo",          "Back To Main Menu",                   bf_leave,             st_activities,    st_home,          snd_back_to_menu,      bh_none),
    // 2 create skater
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_createskater,  st_activities,    snd_back,              bh_none),
    ROW(  "butload.lwo",         "Load Skater",                         st_createskater,  4.0f, 600, bh_createskater_click),
    ROW(  "butsave.lwo",         "Save Skater",                         st_createskater,  4.0f, 600, bh_createskater_click),
    ROW(  "butloadfce.lwo",      "Load A Face",                         st_createskater,  4.0f, 600, bh_createskater_click),
    ROW(  "butscan.lwo",         "Scan A Face",                         st_createskater,  4.0f, 600, bh_createskater_click),
    HOLD( "skater2.lwo",         "",                                    st_createskater,  4.0f, 0,   bh_createskater_click),
    HOLD( "skater3.lwo",         "",                                    st_createskater,  4.0f, 0,   bh_createskater_click),
    HOLD( "skater4.lwo",         "",                                    st_createskater,  4.0f, 0,   bh_createskater_click),
    HOLD( "skater5.lwo",         "",                                    st_createskater,  4.0f, 0,   bh_createskater_click),
    ROW(  "butskirt.lwo",        "Try New Skirt",                       st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butleot.lwo",         "Try New Leotard",                     st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butacess.lwo",        "Modify Leotard",                      st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butskate.lwo",        "New Boot Color",                      st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butbook.lwo",         "Snapshot For Scrapbook",              st_createskater,  4.0f, 600, bh_createskater_click),
    ROW(  "butpaina.lwo",        "1",                                   st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butpainb.lwo",        "2",                                   st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "buterase.lwo",        "",                                    st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butdraw.lwo",         "",                                    st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moveleft.lwo",        "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moveright.lwo",       "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "movetop.lwo",         "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "movebottom.lwo",      "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "movelefttop.lwo",     "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moverighttop.lwo",    "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moveleftbottom.lwo",  "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moverightbottom.lwo", "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "movecenter.lwo",      "Adjust Face",                         st_createskater,  4.0f, 30,  bh_createskater_click),
    HOLD( "moverotleft.lwo",     "Rotate Face",                         st_createskater,  4.0f, 0,   bh_createskater_click),
    HOLD( "moverotright.lwo",    "Rotate Face",                         st_createskater,  4.0f, 0,   bh_createskater_click),
    ROW(  "buthair.lwo",         "Pick New Hair Color",                 st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butskin.lwo",         "Pick New Skin Color",                 st_createskater,  4.0f, 30,  bh_createskater_click),
    ROW(  "butbody.lwo",         "Select New Body Type",                st_createskater,  4.0f, 30,  bh_createskater_click),
    HOVER("mvcrpbrdr.lwo",       "",                                    st_createskater,  4.0f, 0,   bh_createskater_click, bh_createskater_hover),
    ROW(  "butcaly.lwo",         "Restore Calyra",                      st_createskater,  4.0f, 30,  bh_createskater_click),
    // 3 routine editor
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_createroutine, st_activities,    snd_back,              bh_none),
    ROW(  "import.lwo",          "Add Music To Jukebox",                st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel00.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel01.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel02.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel03.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel04.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel05.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel06.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel07.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel08.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel09.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "wheel10.lwo",         "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "but_add.lwo",         "Add A Move",                          st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butgo.lwo",           "Play Program",                        st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butstartover.lwo",    "Erase Current Program",               st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butdelete.lwo",       "Delete Last Move",                    st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butload.lwo",         "Load Program",                        st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butsave.lwo",         "Save Program",                        st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butcam.lwo",          "Change Camera Angle",                 st_createroutine, 1.0f, 20,  bh_createroutine_click),
    LEAVE("but_prg1.lwo",        "Try Your Program",                    bf_leave | bf_noexit, st_createroutine, st_performance,   snd_go_skate,          bh_createroutine_click),
    LEAVE("butrnk1.lwo",         "Stadium Rink",                        bf_leave | bf_noexit, st_createroutine, st_createroutine, snd_none,              bh_createroutine_click),
    LEAVE("butrnk2.lwo",         "Training Rink",                       bf_leave | bf_noexit, st_createroutine, st_createroutine, snd_none,              bh_createroutine_click),
    LEAVE("butrnk3.lwo",         "Mall Rink",                           bf_leave | bf_noexit, st_createroutine, st_createroutine, snd_none,              bh_createroutine_click),
    LEAVE("butrnk4.lwo",         "Beach Rink",                          bf_leave | bf_noexit, st_createroutine, st_createroutine, snd_none,              bh_createroutine_click),
    HOLD( "timer.lwo",           "",                                    st_createroutine, 0.0f, 0,   bh_createroutine_click),
    ROW(  "but_opening.lwo",     "Opening Moves",                       st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_conct.lwo",       "Connecting Moves",                    st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_edgjmp.lwo",      "Edge Jumps",                          st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_toepk.lwo",       "Toe Jumps",                           st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_split.lwo",       "Split Jumps",                         st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_spins.lwo",       "Spins",                               st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_spirals.lwo",     "Spirals",                             st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_comb.lwo",        "Combination Moves",                   st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_ends.lwo",        "Final Poses",                         st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_msdn.lwo",        "New Jukebox Music",                   st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_msup.lwo",        "New Jukebox Music",                   st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "but_msok.lwo",        "",                                    st_createroutine, 1.0f, 20,  bh_createroutine_click),
    ROW(  "butcaly.lwo",         "Restore Calyra's Favorite Routine",   st_createroutine, 4.0f, 30,  bh_createroutine_click),
    // 4 scrapbook
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_scrapbook,     st_activities,    snd_none,              bh_none),
    ROW(  "scpbkp2.lwo",         "",                                    st_scrapbook,     4.0f, 600, bh_scrapbook_click),
    ROW(  "scpbkp1.lwo",         "",                                    st_scrapbook,     4.0f, 600, bh_scrapbook_click),
    ROW(  "butprnt.lwo",         "Print Photo",                         st_scrapbook,     4.0f, 600, bh_scrapbook_click),
    ROW(  "butprntr.lwo",        "Print Photo",                         st_scrapbook,     4.0f, 600, bh_scrapbook_click),
    ROW(  "butcut.lwo",          "Delete Photo",                        st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    ROW(  "butcutr.lwo",         "Delete Photo",                        st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    ROW(  "butzoom.lwo",         "Magnify Photo",                       st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    ROW(  "butzoomr.lwo",        "Magnify Photo",                       st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    ROW(  "butemail.lwo",        "Email Photo",                         st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    ROW(  "butemailr.lwo",       "Email Photo",                         st_scrapbook,     4.0f, 30,  bh_scrapbook_click),
    // 5-8 competition introductions
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_regionals,     st_activities,    snd_none,              bh_none),
    LEAVE("butstart.lwo",        "",                                    bf_leave,             st_regionals,     st_nationals,     snd_none,              bh_compintro_click),
    LEAVE("butcomp.lwo",         "Compete In Regionals",                bf_leave,             st_regionals,     st_performance,   snd_fanfare,           bh_compintro_click),
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_sectionals,    st_activities,    snd_none,              bh_none),
    LEAVE("butstart.lwo",        "",                                    bf_leave,             st_sectionals,    st_nationals,     snd_none,              bh_compintro_click),
    LEAVE("butcomp.lwo",         "Can You Qualify?",                    bf_leave,             st_sectionals,    st_performance,   snd_fanfare,           bh_compintro_click),
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_nationals,     st_activities,    snd_none,              bh_none),
    LEAVE("butstart.lwo",        "",                                    bf_leave,             st_nationals,     st_nationals,     snd_fanfare,           bh_compintro_click),
    LEAVE("butcomp.lwo",         "Skate For The National Championship", bf_leave,             st_nationals,     st_performance,   snd_none,              bh_compintro_click),
    LEAVE("butbka.lwo",          "Back To Activities",                  bf_leave,             st_worlds,        st_activities,    snd_none,              bh_none),
    LEAVE("butstart.lwo",        "",                                    bf_leave,             st_worlds,        st_nationals,     snd_none,              bh_compintro_click),
    LEAVE("butcomp.lwo",         "The Moment Of Truth",                 bf_leave,             st_worlds,        st_performance,   snd_fanfare,           bh_compintro_click),
    // 9 performance: the first Return row is the binding of a competition performance
    {"butbka.lwo",               "Return",                              bf_leave | bf_noexit, st_performance,   st_kissandcry,    snd_zoom,              5.0f, 20, 0, 0, bh_performance_click, bh_none},
    ROW(  "logo.lwo",            "Pause",                               st_performance,   1.0f, 20,  bh_performance_click),
    ROW(  "butcam.lwo",          "Change Camera Angle",                 st_performance,   1.0f, 20,  bh_performance_click),
    LEAVE("butbka.lwo",          "Return",                              bf_leave,             st_performance,   st_activities,    snd_none,              bh_performance_click),
    // 10 kiss-and-cry
    ROW(  "butbook.lwo",         "Snapshot For Scrapbook",              st_kissandcry,    4.0f, 600, bh_kissandcry_click),
    LEAVE("butbka.lwo",          "Return",                              bf_leave,             st_kissandcry,    st_home,          snd_none,              bh_kissandcry_click),
    LEAVE("butbka2.lwo",         "To Awards Screen",                    bf_leave,             st_kissandcry,    st_awards,        snd_none,              bh_kissandcry_click),
    LEAVE("butbka3.lwo",         "Back To Create Program",              bf_leave,             st_kissandcry,    st_createroutine, snd_none,              bh_kissandcry_click),
    // 11 awards
    LEAVE("butbka.lwo",          "Return",                              bf_leave,             st_awards,        st_activities,    snd_none,              bh_awards_click),
    ROW(  "butbook.lwo",         "Snapshot For Scrapbook",              st_awards,        4.0f, 600, bh_awards_click),
    // 15 options
    LEAVE("butbka.lwo",          "Back To Main Menu",                   bf_leave,             st_options,       st_home,          snd_back_to_menu,      bh_none),
    LEAVE("but_cred.lwo",        "Wonder Who Made This Game?",          bf_leave,             st_options,       st_credits,       snd_zoom,              bh_none),
    ROW(  "butkidmf.lwo",        "Change Print Format",                 st_options,       4.0f, 3,   bh_options_printformat),
    ROW(  "butkidmn.lwo",        "Change Print Format",                 st_options,       4.0f, 3,   bh_options_printformat),
    ROW(  "but_lodl.lwo",        "Adjust Graphic Detail",               st_options,       4.0f, 3,   bh_options_detail),
    ROW(  "but_lodm.lwo",        "Adjust Graphic Detail",               st_options,       4.0f, 3,   bh_options_detail),
    ROW(  "but_lodh.lwo",        "Adjust Graphic Detail",               st_options,       4.0f, 3,   bh_options_detail),
    ROW(  "butnambr.lwo",        "Enter Your Name",                     st_options,       4.0f, 3,   bh_options_name),
};
// clang-format on
static_assert(std::size(buttontable) == button_count);
