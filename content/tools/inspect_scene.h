#pragma once
// Inspect reader of scenes: the tree the game's reader builds, --frame F its keys at F.
#include "content/tools/inspect.h"

int inspect_lws(const char* file, const inspect_options& opt);
