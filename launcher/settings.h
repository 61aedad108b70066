#pragma once
// The launcher's settings: the table of the values it can change, the resolution lists it
// offers, and config2.txt, the file it writes them to (the game reads it after config.txt).
#include <string>

constexpr int setting_count = 12;
constexpr int setting_name_max = 32;

struct setting_entry {
    char name[setting_name_max];
    int value;
    int written; // 1: the entry is a line of config2.txt
};

// The rows in the order they are written.
enum setting_row : int {
    set_usegdi = 0,
    set_domusic,
    set_extendedres, // "extended res": only which resolution list is shown, never written
    set_dosound,
    set_enabledebprint, // nothing changes it: always written as its default
    set_disabletrans,
    set_usesysmembuffer,
    set_onebitalpha,
    set_doshadows,
    set_xres,
    set_yres,
    set_selected,
};

extern setting_entry settings[setting_count];

// Every run starts from the defaults: an existing config2.txt is not read back.
void settings_reset();
// "name value\n" for every written row, in table order.
std::string settings_text();
// The file the settings go to, and the game reads, as a data-set name: the user folder's copy
// (app/files.h), so the data set stays untouched.
constexpr const char* settings_file = "config/config2.txt";
// Writes settings_file through a temporary file and a rename. False (after a notice) when it
// cannot be written.
bool settings_write();

struct resolution {
    int width;
    int height;
    const char* name;
};

// The short list and the extended one, each with 640 x 480, the size a list starts on.
struct resolution_list {
    const resolution* entries;
    int count;
};
resolution_list resolutions(bool extended);
// The position of 640 x 480 in a list.
int resolution_default(const resolution_list& list);
