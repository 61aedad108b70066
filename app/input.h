#pragma once
// Keyboard and mouse: per-input state arrays, the key queue with auto-repeat, and the
// mouse position accumulated from relative motion and clamped to the screen.

// One index space: 0-255 keys by scan code, 256-258 mouse buttons, 259 up joystick (unused).
constexpr int input_count = 295;
constexpr int input_mouse0 = 256;
constexpr int keyqueue_size = 32;
constexpr int repeat_gap_limit = 100; // ms between polls beyond which a repeat stops

extern int keystate[input_count];
extern int keychange[input_count];
extern int keytime[input_count];
extern int keyqueue[keyqueue_size];
extern int repeatkey;
extern int repeatdelay;
extern int repeatinterval;

// Scan codes the game names.
constexpr int key_escape = 1, key_1 = 2, key_0 = 11, key_minus = 12, key_equals = 13,
              key_backspace = 14, key_w = 17, key_e = 18, key_return = 28, key_lshift = 42,
              key_rshift = 54, key_space = 57, key_f1 = 59, key_kp8 = 72, key_kp9 = 73,
              key_kpminus = 74, key_kp4 = 75, key_kp6 = 77, key_kpplus = 78, key_kp2 = 80,
              key_kp3 = 81, key_up = 200, key_pgup = 201, key_left = 203, key_right = 205,
              key_down = 208, key_pgdn = 209;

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
