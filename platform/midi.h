#pragma once
// The MIDI synthesiser: a Standard MIDI file player rendered into the audio mixer. Music
// time is midi_ticks_per_quarter ticks per quarter note, converted from the file's own
// division; the clock runs with the tempo of the song that plays (and on at the last tempo
// when none plays).
#include <cstddef>

constexpr int midi_ticks_per_quarter = 768; // music time

struct audio_service;

struct midi_service {
    virtual ~midi_service() = default;
    // Finds the SoundFont, makes the synthesiser and joins the mixer. False when there is no
    // SoundFont or no audio device.
    virtual bool init() = 0;
    virtual void close() = 0;
    // Takes a Standard MIDI file (copied). False when it is not one the player can play.
    virtual bool load(const void* data, std::size_t size) = 0;
    virtual void unload() = 0;
    // Total plays of the song before it ends (plays < 1: forever). Before play().
    virtual void set_plays(int plays) = 0;
    // Starts the loaded song at start_tick (music time) on the next beat of the clock;
    // returns the music time at which it starts, or -1 when no song is loaded.
    virtual int play(int start_tick) = 0;
    // Stops the song (notes released); the clock runs on.
    virtual void stop() = 0;
    // The music-time clock.
    virtual int music_time() = 0;
    // General MIDI system on.
    virtual void gm_reset() = 0;
};

// The SoundFont setting: RINK_SOUNDFONT names a .sf2 file; otherwise the first of the
// system's General MIDI fonts that exists.
const char* midi_soundfont_path();

// With background_load the SoundFont is read on a thread of its own after init() returns, and
// music stays silent until it is read (a window's first frame need not wait for it); without
// it init() reads the font, as headless runs need for a repeatable sound track.
midi_service* fluidsynth_midi_create(audio_service* audio, bool background_load = false);
