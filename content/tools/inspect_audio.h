#pragma once
// Inspect readers of the audio files: the sound bank on the headless mixer, MIDI files as the
// music player checks them.
#include "content/tools/inspect.h"

int inspect_tag(const char* file, const inspect_options& opt);
int inspect_mid(const char* file, const inspect_options& opt);
