#pragma once
// MIDI music: one Standard MIDI file at a time from the "sound" directory, played through the
// platform synthesiser. Positions are music time: midi_ticks_per_quarter (platform/midi.h)
// ticks per quarter note, running with the song's tempo. When midi_init has failed (or was
// never called because domusic is 0) every other operation does nothing.
#include "platform/midi.h"

// Player states.
enum midi_player_state : int {
    midi_none = 0,
    midi_loaded = 1,
    midi_playing = 4,
    midi_paused = 5,
};

// Start-up (when domusic): 1 ready, 0 no synthesiser or no SoundFont (the caller shows
// "Error" / "Couldn't init DirectMusic" and goes on without music).
int midi_init();
// Shutdown (when domusic).
void midi_close();

void midi_load(const char* filename);
void midi_repeats(int count);
void midi_play(const char* filename, int repeats);
// Plays tune index of the tune list (from the "sound" directory, repeating) when domusic is set.
void midi_play_tune(int index);
// Around application deactivation (main loop, when domusic).
void midi_pause();
void midi_resume();
void midi_seek(int musictime);
void midi_stop();
// The song position in music time.
int midi_position();
// Per frame (frame begin): runningmilli := midi_position() while music runs; with no
// synthesiser runningmilli keeps its value.
void midi_update();

// Checks a Standard MIDI file before the synthesiser sees it: header, track chunks and
// every event inside its chunk. The division (ticks per quarter note) goes to *division.
bool midi_file_check(const unsigned char* data, unsigned long size, int* division);

// Tests and tools.
int midi_state();
bool midi_ready();
