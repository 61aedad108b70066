#pragma once
// The real platform on SDL2: window and presentation, message boxes, the monotonic clock,
// keyboard and mouse, and the single-instance lock (platform/instance_lock.h).
#include "platform/platform.h"

// Starts SDL's video subsystem. Returns false (with the reason on stderr) when it cannot.
bool sdl_platform_start();
platform_services sdl_platform();
void sdl_platform_stop();

// SDL scan code (USB HID usage) to the game's PC set-1 code (E0 keys + 128), 0 for none.
int sdl_scancode_to_set1(int sdl_scancode);
