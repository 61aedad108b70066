#pragma once
// The opening splash and the three menu screens (home, activities, options), and the menu
// screens' own state (what survives between them is visible here).
#include "flow/sprites.h"
#include "flow/state.h"

#include <cstdint>

struct menu_state {
    std::uint16_t* backdrop = nullptr;
    int backdropw = 0, backdroph = 0;
};
extern menu_state menu;
// Carried from screen to screen: only home and the competition introductions reset them.
extern int moviestarted;
extern int movieaccum;

struct options_state {
    sprite* font = nullptr;
    int fontcount = 0;
    int nameentry = 0;
    int namepen = 28;
    int namelimit = 0;
    int blink = 0;
    struct mat* namemat = nullptr;
    std::uint16_t* namepixels = nullptr;
    int namew = 0, nameh = 0;
};
extern options_state opts;

// The screens, with their buttons' handlers, as the program installs them.
extern const screen_ops home_screen;       // state 0
extern const screen_ops activities_screen; // state 1
extern const screen_ops splash_screen;     // state 12
extern const screen_ops options_screen;    // state 15

// Name entry: the character a scan code types (8 for backspace), 0 for none.
int name_key_char(int scancode);
// The pen position after a name drawn from x = 28, as far as the field shows it (characters
// start only while the pen is left of the name limit).
int name_pen_for(const char* name);
// thelod's next value for "Adjust Graphic Detail".
int next_detail(int lod);
// One fade step of the splash: each colour field of a moves one unit towards b's.
void splash_fade_step(std::uint16_t* a, const std::uint16_t* b, int count, int layout);
// Handles one typed key on the options screen.
void options_type_key(int key);
// Starts or ends name entry ("Enter Your Name", Return); starting draws the caret at once.
void options_name_entry_toggle();
// The name field's part of a frame: while name entry is on, the caret blinks, the typed key
// is handled and the name and caret are drawn; once it is off, the caret is cleared.
void options_name_update();
