#pragma once
// The routine editor (state 3): the move wheel with its category buttons, the program built
// move by move and previewed on the chosen rink, the timer bars that show its length and the
// playback position, program files, the jukebox and the rink buttons. Its actions are here so
// that the tests can drive them without the screen's scene.
#include "flow/state.h"

#include <string>

extern const screen_ops createroutine_screen;

// Set by the rink buttons: the editor is entered again without restarting the music or moving
// the camera. Cleared at the end of the init.
extern int rinkchange;

// "Add A Move": the move of the selected slot (a take-off with its clean landing). A move that
// leaves fewer than numslots / 5 next moves in a program under 3550 frames is taken back with
// sound 150 and the wheel turns to the first available slot from slot 5 up, unless the move
// has no editor sound. Returns whether the move stayed.
bool editor_add_move();
// "Delete Last Move": a landing goes with its take-off. quiet: without sound 20 (the add's
// undo).
void editor_delete_last(bool quiet);
// "Erase Current Program".
void editor_erase();
// "Play Program".
void editor_play();
// "Restore Calyra's Favorite Routine": seqlist.seq again, the custom flag cleared.
void editor_restore_favourite();
// The timer click at x (640 units).
void editor_seek(int x640);
// Once per frame: rout_curframe from the preview and the two bars.
void editor_timer_bars();

// Loads a program file (a name in "routine" or a path). A file that does not open erases the
// program; a file naming a move the catalogue lacks is refused with a notice and the program
// stays as it was. Returns whether the file was taken.
bool editor_load_program(const char* filename);
// The index of the first entry whose move is not in the catalogue, or -1.
int program_first_stray_entry();
