/*
 * Keeps the launcher's settings as one table, indexed by row number, and turns it into the text of
 * the settings file. settings_reset must run first, since it copies the defaults into the table
 * the dialogs then change. settings_write saves the current values, one "name value" line for each
 * row marked as written. The two resolution lists are fixed and do not depend on the display
 * device.
 */
#include "launcher/settings.h"

#include "app/files.h"

#include <cstring>
#include <iterator>

setting_entry settings[setting_count];

namespace {

// clang-format off
//                                         name               default  written
constexpr setting_entry setting_defaults[] = {
    /* set_usegdi          */             {"usegdi",          0,       1},
    /* set_domusic         */             {"domusic",         1,       1},
    /* set_extendedres     */             {"extended res",    0,       0},
    /* set_dosound         */             {"dosound",         1,       1},
    /* set_enabledebprint  */             {"enabledebprint",  0,       1},
    /* set_disabletrans    */             {"disabletrans",    0,       1},
    /* set_usesysmembuffer */             {"usesysmembuffer", 1,       1},
    /* set_onebitalpha     */             {"1bitalpha",       1,       1},
    /* set_doshadows       */             {"doshadows",       1,       1},
    /* set_xres            */             {"xres",            640,     1},
    /* set_yres            */             {"yres",            480,     1},
    /* set_selected        */             {"selected",        0,       1},
};
// clang-format on
static_assert(std::size(setting_defaults) == setting_count);

//                                  width height name
constexpr resolution short_list[] = {{512, 384, "512x384x16"}, {640, 480, "640x480x16"}};
// Holds the short list's two modes as well, but at other positions: 640 x 480 is entry 4 here and
// entry 1 there.
constexpr resolution extended_list[] = {
    {320, 200, "320x200x16"},   {320, 240, "320x240x16"},   {400, 300, "400x300x16"},
    {512, 384, "512x384x16"},   {640, 480, "640x480x16"},   {800, 600, "800x600x16"},
    {1024, 768, "1024x768x16"}, {1152, 864, "1152x864x16"}, {1280, 1024, "1280x1024x16"}};

} // namespace

void settings_reset() {
    // Rows are matched by position, so setting_defaults must keep the order of the row numbers;
    // the static_assert checks only their count.
    for (int i = 0; i < setting_count; ++i) settings[i] = setting_defaults[i];
}

std::string settings_text() {
    std::string text;
    for (const setting_entry& s : settings) {
        // This leaves out "extended res", so that choice shapes the list shown but is not saved.
        if (s.written != 1) continue;
        // The length is bounded, so a name that fills its field without a terminator is still read
        // correctly. The default width gives the line "xres 640".
        text.append(s.name, strnlen(s.name, setting_name_max));
        text += ' ' + std::to_string(s.value) + '\n';
    }
    return text;
}

bool settings_write() {
    const std::string text = settings_text();
    return file_write_atomic(settings_file, text.data(), text.size());
}

resolution_list resolutions(bool extended) {
    if (extended) return {extended_list, static_cast<int>(std::size(extended_list))};
    return {short_list, static_cast<int>(std::size(short_list))};
}

int resolution_default(const resolution_list& list) {
    for (int i = 0; i < list.count; ++i)
        if (list.entries[i].width == 640 && list.entries[i].height == 480) return i;
    // Both lists above contain 640 x 480, so this serves only a list without it. An empty list
    // also gives 0, which is then no valid position.
    return 0;
}
