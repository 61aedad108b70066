#pragma once
// Keyboard and mouse: per-input state arrays, the key queue with auto-repeat, and the
// mouse position accumulated from relative motion and clamped to the screen.
#include "platform/keys.h"

// One index space: the keys by code (below key_codes, platform/keys.h), then the three mouse
// buttons from input_mouse0, then the joystick's up (unused).
constexpr int input_count = 295;
constexpr int input_mouse0 = key_codes;
constexpr int keyqueue_size = 32;
constexpr int repeat_gap_limit = 100; // ms between polls beyond which a repeat stops

extern int keystate[input_count];
extern int keychange[input_count];
extern int keytime[input_count];
extern int keyqueue[keyqueue_size];
extern int repeatkey;
extern int repeatdelay;
extern int repeatinterval;

int InitWinput();
// Reads every buffered event. Returns 0 on a device error.
int input_poll();
int input_next_key();
void input_queue_mode(bool on);
void input_set_repeat(int first_delay, int interval);
void input_mouse_position(int* x, int* y);
void input_centre_mouse();
int input_reacquire();
// Back to the state before InitWinput (tests).
void input_reset();
// The mouse position as the next frame will start from (the centre before first use).
void input_mouse_internal(int* x, int* y);
