#pragma once
// Sound effects: the sound bank (sound\sound.tag) loaded into the platform mixer at start-up,
// played by index on up to sfx_max_voices voices that share the loaded sample data.
// Everything does nothing while no mixer is present (sound off, or start-up failed).
#include "platform/audio.h"

// The mixer's own limits (platform/audio.h): a master per bank entry, one of its voices per
// sfx voice.
constexpr int sfx_max_sounds = audio_max_sounds;
constexpr int sfx_max_voices = audio_max_voices;

// Start-up and shutdown (program entry). Sound_Init returns 1 at once when dosound is 0;
// 0 means the mixer could not be made. Sound_LoadTag: 1 loaded (or nothing to do), 0 the
// file is missing, -1 a damaged bank (the sounds before the damage stay usable).
// Sound_Close: 1 done, 0 a release left references behind.
int Sound_Init();
int Sound_LoadTag(const char* path);
int Sound_Close();

// Play a sound once, centred, at its own rate and full volume; dropped when all voices are busy.
void sfx_play(int sound);
// Make a voice of a sound without playing it: the voice index, or -1.
int sfx_start(int sound);
// frequency in Hz (0 = the sound's own rate), pan -10000..10000, volume in hundredths of a
// decibel (0 full, -10000 silent).
int sfx_voice_play(int voice, int frequency, int pan, int volume, int loop);
int sfx_voice_pan(int voice, int pan);
int sfx_voice_frequency(int voice, int frequency);
int sfx_voice_volume(int voice, int volume);
// 1 playing, 0 not, -1 no such voice or an error.
int sfx_voice_playing(int voice);
void sfx_voice_stop(int voice);
// Frees the voices that have finished.
void sfx_reap();
// Waits (giving the processor away) until the voice of the last sfx_play has finished.
void sfx_wait();

// The main loop's per-frame sound update (when dosound is set): frees finished voices.
void sfx_update();

// Tests and tools: number of masters loaded, and the voice of the last sfx_play.
int sfx_loaded_count();
int sfx_last_voice();
