#pragma once
// Key codes, as input_event carries them and the game's input arrays index them: PC set-1
// scan codes, with the E0-prefixed keys moved up by 128 (the cursor arrows are the keypad
// arrows plus 128). Every backend maps its own key numbers into this space.

constexpr int key_codes = 256; // codes 1 .. key_codes - 1; 0 is no key

// Scan codes the game names.
constexpr int key_escape = 1, key_1 = 2, key_0 = 11, key_minus = 12, key_equals = 13,
              key_backspace = 14, key_q = 16, key_w = 17, key_e = 18, key_p = 25, key_return = 28,
              key_a = 30, key_l = 38, key_lshift = 42, key_z = 44, key_m = 50, key_rshift = 54,
              key_space = 57, key_f1 = 59, key_kp8 = 72, key_kp9 = 73, key_kpminus = 74,
              key_kp4 = 75, key_kp6 = 77, key_kpplus = 78, key_kp2 = 80, key_kp3 = 81, key_up = 200,
              key_pgup = 201, key_left = 203, key_right = 205, key_down = 208, key_pgdn = 209;
