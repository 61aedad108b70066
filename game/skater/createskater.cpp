// The create-skater screen. Its scene and its handlers come with the skater work; until then
// the state shows the placeholder. With its handler slots empty, a button of the screen only
// plays its sound and changes screens as its row in the button table says.
#include "game/skater/createskater.h"

#include "flow/placeholder.h"
#include "flow/screen.h"

#include <iterator>

namespace {

// The slots the screen's rows name: one click handler for all of them, and the hover handler
// of mvcrpbrdr.lwo. Neither is written yet, so both slots stay empty.
constexpr button_hook createskater_buttons[] = {
    {bh_createskater_click, nullptr},
    {bh_createskater_hover, nullptr},
};

} // namespace

constexpr screen_ops createskater_screen = {placeholder_init, placeholder_update, placeholder_exit,
                                            createskater_buttons, std::size(createskater_buttons)};
