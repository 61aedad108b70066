#pragma once
// The launcher's two dialogs and what their controls do: the main dialog with the device and
// resolution lists, "Save And Play" and "Quit Without Saving", and the advanced dialog with
// the check boxes of the settings table.
#include "platform/launcher_ui.h"

#include <functional>

// Dialog and control numbers.
constexpr int dlg_main = 101;
constexpr int dlg_advanced = 111;
constexpr int ctl_advanced = 1030;
constexpr int ctl_devices = 1033;
constexpr int ctl_resolutions = 1034;
constexpr int ctl_saveplay = 1035;
constexpr int ctl_quit = 1036;
constexpr int ctl_back = 1040;
constexpr int ctl_extended = 1041;
constexpr int ctl_sound = 1042;
constexpr int ctl_music = 1043;
constexpr int ctl_usegdi = 1044;
constexpr int ctl_disabletrans = 1046;
constexpr int ctl_virtscreen = 1048;
constexpr int ctl_shadows = 1051;
constexpr int ctl_onebitalpha = 1052;

extern const dialog_template main_dialog;
extern const dialog_template advanced_dialog;

// The device list of the main dialog, built by the game's own enumeration, so that the
// numbers the launcher writes are the game's. Returns the count, "Software Only" included.
int launcher_enumerate();

// Starts from the table's defaults, enumerates the devices and runs the main dialog until the
// player leaves it. "Save And Play" closes it, writes the settings, calls start_game and posts
// the quit (true); quitting or a close box writes nothing and starts nothing (false).
bool launcher_run(launcher_ui& ui, const std::function<void()>& start_game);
