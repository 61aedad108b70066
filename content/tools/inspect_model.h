#pragma once
// Inspect readers of the model pipeline, each through the engine's own loader.
#include "content/tools/inspect.h"

// An object: counts and materials; --verbose adds every vertex and face.
int inspect_lwo(const char* file, const inspect_options& opt);
// Pictures (.tga, .jpg, .cos; .pcx through its palette; a zed picture): size and first pixel.
int inspect_picture(const char* file, const inspect_options& opt);
int inspect_pcx(const char* file, const inspect_options& opt);
int inspect_zed(const char* file, const inspect_options& opt);
// Movie files (.4ba, .1ba, .565, .555): header and the raw size of every frame.
int inspect_movie(const char* file, const inspect_options& opt);
