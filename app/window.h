#pragma once
// The main window and its message pump, over the platform's video service.
#include "platform/platform.h"

#include <cstdint>

extern window_state mainwindow;

// Creates the one window (full-screen unless windowed), titled with setup.txt's second line.
bool window_create(int width, int height, bool fullscreen);
// Handles every pending message; 0 when the program is to end.
int window_pump();
// Each reports its change exactly once and clears the change flag in every case.
int window_deactivated();
int window_reactivated();
// The system cursor's display counter, brought to exactly target (-1 hidden, 0 shown).
void window_cursor_counter_to(int target);

// The microsecond clock (64 bits: it does not wrap, so times subtract safely) and the ms
// tick count.
std::int64_t clock_micros();
unsigned clock_ticks();
