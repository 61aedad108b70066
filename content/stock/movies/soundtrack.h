#pragma once
// A cut-scene's sound track: one of the stock tunes played by the game's own synthesiser
// (FluidSynth with the system SoundFont the game finds), rendered offline in the game's
// mixer together with sounds of the stock bank (the crowd, applause, cheers), then encoded
// as the player's ADPCM track.
#include <string>
#include <vector>

struct sound_cue {
    double at;   // seconds from the start
    int sound;   // index in sound/sound.tag
    float gain;  // 1 = the sound as the bank has it
    int pan = 0; // -10000 (left) .. 10000 (right)
};

struct soundtrack_plan {
    const char* tune = nullptr; // sound/<tune>, looped to the end; null for none
    double seconds = 0;         // the track's length
    double fade_in = 0;         // seconds of fade at the start
    double fade_out = 0;        // and at the end
    std::vector<sound_cue> cues;
};

constexpr int soundtrack_rate = 22050; // mono, 16-bit, as the player streams it

// The samples of the track, data_root being the data set written so far (sound/ in it).
// Without a SoundFont the tune is left out and warn says so.
std::vector<short> render_soundtrack(const std::string& data_root, const soundtrack_plan& plan,
                                     std::string* warn);
