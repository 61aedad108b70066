#pragma once
// The program: the ordered list of moves the skater performs, read from "seqlist.seq" at
// start-up and kept for the whole run. The routine editor builds it entry by entry, checking
// every addition against the two-minute limit and the rink's bounds; the performance plays it.
//
// A program entry is the sequence step the skater tree plays (engine/scene/seq.h):
//     seq          the move index (into `moves`, game/routine/catalogue.h)
//     repeat       the link: 1 another entry follows, -1 this is the last one
//     next         the entry to play instead of the following one; always null here
//     rootpos.x/z, rootheading
//                  where the entry starts on the ice, filled by set playback
//     starttime    the cumulative frame the entry starts at, filled by set playback
//     length       frames of the entry's move, filled by set playback
//
// Program files (".seq", in "routine") are text: tokens separated by spaces, commas and line
// ends, in lines of at most 79 characters (a longer line goes on as the next one). "music N"
// sets the tune (N at or above the jukebox's tune count, or below 0, becomes 0); "custom" sets
// the custom flag; any other token is a move index (decimal, text that is no number reads as 0)
// appended as an entry. Entries beyond 1024 are not stored; a "music" with nothing after it
// changes nothing. Written files hold, a line each,
// "custom" when the flag is set, "music %d" with `tune`, then one move index per entry.
#include "engine/scene/seq.h"

#include <string>

constexpr int max_program_entries = 1024;
// Two minutes at 30 frames a second: the longest program the editor accepts.
constexpr int max_program_frames = 3600;

struct program_t {
    seqstep entries[max_program_entries];
    int count;
    int custom; // differs from the star's favourite routine; saved as the "custom" line
};
extern program_t program;

// Start-up: reads "seqlist.seq", the star's favourite routine.
void seqlist_read();
// Reads a program file from "routine" (a name there, or a path): the entries, `tune` and the
// custom flag (cleared unless the file says "custom"). Returns the entry count. A file that
// cannot be opened ends the program with "hey" / "Error Opening Seq List %s\n", one without
// any move index with "err" / "default seqlist needs some sequences !".
int program_load(const char* filename);
// The same reader over text in memory.
int program_load_text(const char* text, int size);
// The program as its file holds it.
std::string program_text();
// Writes the program file into "routine" through a temporary file and a rename. False when
// it could not be written.
bool program_save(const char* filename);

// Sets the entry count (at most the capacity) and links the entries: each one but the last
// has link 1, the last -1.
void program_set_count(int count);

// Links the entries, hands the program to the skater tree as its playlist and lays it out
// (`rout_totframes` becomes its total frames), then starts playback at the frame that lies
// offset frames after the start of entry start (start clamped to the program, the frame to
// its first and last frame). Returns that frame's time from the start of the program in
// milliseconds (frames x 33.33333), which also becomes `change milli`. With an empty program
// the skater is stopped on the first frame of move 0 at the rink's centre, and `change milli`
// and `rout_totframes` become 0.
int program_set_playback(int start, int offset);

// Appends an entry for the move and sets playback from it. The entry is kept only if the
// program stays within 3600 frames and the entry's path stays on the ice; otherwise it is
// removed again. Returns whether it was kept.
bool program_try_append(int move);
// Whether the entry's path, walked frame by frame from where it starts, stays within the
// rink (`rinkminx` ... `rinkmaxz`). Always true while `noboundscheck` is set.
bool program_stays_on_ice(int entry);
// Whether the move of the wheel slot could be appended: a take-off together with its clean
// landing, any other move alone. The program is left as it was (its playback is not).
bool program_can_append(int slot);
// For every wheel slot (`numslots`, at most 128): available := a move can be appended.
// Returns the number of available slots. Playback is left at the last trial's; set it again
// afterwards.
int program_refresh_availability();

// The landing that follows a take-off at entry: the next entry's move becomes the take-off's
// clean landing for value >= 0, its stumble for -15 <= value < 0 and its fall below that (the
// last alternate the move has when it has fewer). Nothing changes for a move without
// alternates or an entry with nothing after it. The performance passes percent - difficulty;
// the editor passes 5 to show clean landings.
void choose_landing(int entry, int value);
// Every take-off of the program followed by its clean landing (choose_landing with 5 on every
// entry but the last): the landings the program is laid out and checked against the boards
// with, whatever the last performance chose.
void program_clean_landings();
