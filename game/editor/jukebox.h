#pragma once
// The jukebox: the routine editor's chooser of the program's tune. Two buttons step through
// the tunes the list shows (number not 0), the title appears on the editor's small display,
// and "Add Music To Jukebox" copies a MIDI file of the player's into "sound" and appends it to
// the list, which is written back to "tunes.txt".
#include <cstdint>
#include <string>

struct sprite;

// The delay from a step to the start of the new tune, so that browsing does not restart the
// music at every press.
constexpr unsigned jukebox_start_delay_ms = 1200;

struct jukebox_state {
    unsigned startat = 0; // tick count at which the editor (re)starts the tune
    bool pending = false; // a start is due at startat
    // The title display: the texture's pixels and layout, and the digit font converted to it.
    std::uint16_t* pixels = nullptr;
    int width = 0, height = 0, layout = 0;
    int texid = -1;
    const void* material = nullptr; // the display's material, handed back after drawing
    sprite* font = nullptr;
    int nfont = 0;
};
extern jukebox_state jukebox;

// From `from`, the next tune the list shows stepping by dir (+1 or -1, wrapping); from itself
// when no tune is shown.
int jukebox_step(int from, int dir);
// "New Jukebox Music": tune := the next (dir +1) or previous (-1) shown tune, its title shown,
// the music stopped and the tune due 1.2 seconds from now.
void jukebox_change(int dir, unsigned now);
// Whether the tune is due at now; a due start is taken (the next is far off).
bool jukebox_due(unsigned now);
// Schedules the tune at once (the editor's init).
void jukebox_start_now(unsigned now);

// Plays tune index (from "sound", repeating) when domusic is set and the index is valid.
void jukebox_play(int index);
// Draws the title on the display: the background strip, then the glyphs from x = 4 at y = 9
// (a space the font's last glyph; a character without one skipped). Names are cut to 31
// characters. Nothing without a display.
void jukebox_show_title(const char* title);
// The title of tune index, "" for none.
const char* jukebox_title(int index);

// "Add Music To Jukebox" with the file the player chose (a path): steps 3 to 7 of adding a
// tune. The file's name is upper-cased and cut to 31 characters; one the list has already
// (in any case) adds nothing and returns false. The file is copied into the player's "sound"
// folder under that name; it and the title made of it are appended with number 1, and
// "tunes.txt" in
// "routine" is written again through a temporary file and a rename. tune becomes the new
// tune, which plays and shows its title. When "tunes.txt" cannot be written the list keeps
// its length and tune becomes its last tune.
bool jukebox_add(const std::string& chosen);
// The button: the open dialog starting in the home folder, then jukebox_add.
void jukebox_add_from_dialog();
// The list as "tunes.txt" holds it: "%s,%s,%d\n" per tune.
std::string jukebox_tunes_text();
