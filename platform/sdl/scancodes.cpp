// SDL reports USB HID usages; the game works in the key codes of platform/keys.h (PC set-1
// scan codes with the E0-prefixed keys moved up by 128). The keys the game names are
// written by name, the others by code.
#include "platform/keys.h"
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

namespace {

// Translates a key's physical position, as SDL numbers it, into the code the game uses, by
// searching a constant table of pairs. The event pump in sdl_platform.cpp calls the lookup for
// each key press and release that is not an auto-repeat, and queues the result as the event's
// code. Because positions are matched and not letters, the user's keyboard layout makes no
// difference: the key right of Tab gives 16 whatever is printed on it.
struct keymap_row {
    // The search key. Rows may stand in any order, but a second row for the same scan code would
    // never be reached.
    SDL_Scancode sdl;
    // Must not be 0, which the lookup returns for a key without a row. Right Ctrl shows the E0
    // rule: left Ctrl is 29, so it is 29 + 128 = 157.
    int set1;
};

// clang-format off
constexpr keymap_row keymap[] = {
    {SDL_SCANCODE_ESCAPE, key_escape},
    {SDL_SCANCODE_1, key_1}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, key_0},
    {SDL_SCANCODE_MINUS, key_minus}, {SDL_SCANCODE_EQUALS, key_equals},
    {SDL_SCANCODE_BACKSPACE, key_backspace}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, key_w}, {SDL_SCANCODE_E, key_e}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, key_return}, {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, key_a}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, key_lshift}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, key_rshift}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, key_space}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, key_f1}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, key_kp8}, {SDL_SCANCODE_KP_9, key_kp9},
    {SDL_SCANCODE_KP_MINUS, key_kpminus},
    {SDL_SCANCODE_KP_4, key_kp4}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, key_kp6},
    {SDL_SCANCODE_KP_PLUS, key_kpplus},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, key_kp2}, {SDL_SCANCODE_KP_3, key_kp3},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    // E0-prefixed keys.
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, key_up}, {SDL_SCANCODE_PAGEUP, key_pgup},
    {SDL_SCANCODE_LEFT, key_left}, {SDL_SCANCODE_RIGHT, key_right}, {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, key_down}, {SDL_SCANCODE_PAGEDOWN, key_pgdn}, {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};
// clang-format on

} // namespace

// Takes a plain int so that sdl_platform.h can declare it without SDL's headers.
int sdl_scancode_to_set1(int sdl_scancode) {
    // A linear search is enough here, since it runs once per key event and not per frame.
    for (const keymap_row& row : keymap)
        if (row.sdl == sdl_scancode) return row.set1;
    // The pump drops a key that yields 0, so neither its press nor its release reaches the input
    // queue.
    return 0;
}
