#pragma once
// The single-instance lock of the game, real or headless: an exclusive flock on NAME.lock in a
// folder (the user folder, so one game runs per set of player files), held for the life of
// the process. Where that file cannot be made, a lock named after the folder is taken in
// $XDG_RUNTIME_DIR, and without that in /tmp, so that a second game is refused there too.
#include "platform/platform.h"

instance_service* instance_lock();
// The folder the lock file goes in (made by the caller); set before another_instance.
void instance_lock_folder(const char* folder);
