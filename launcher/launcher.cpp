/*
 * Describes the two dialogs as tables of controls and turns their events into changes of the
 * shared settings table. launcher_run resets that table and lists the devices before the main
 * dialog opens, because opening it fills the lists from both. Check boxes change the table at
 * once, while the device and resolution are taken from the lists only on "Save And Play". That
 * button then writes the file, starts the game and posts the quit, in this order, so that the game
 * finds the new settings.
 */
#include "launcher/launcher.h"

#include "engine/render/display.h"
#include "launcher/settings.h"

#include <iterator>

namespace {

// clang-format off
constexpr dialog_control main_controls[] = {
//   id                kind         text
    {0,                dc_text,     "Select Rendering Device:"},
    {ctl_devices,      dc_dropdown, ""},
    {0,                dc_text,     "Resolution"},
    {ctl_resolutions,  dc_dropdown, ""},
    {ctl_advanced,     dc_button,   "Advanced Settings"},
    {ctl_saveplay,     dc_button,   "Save And Play"},
    {ctl_quit,         dc_button,   "Quit Without Saving"},
};
constexpr dialog_control advanced_controls[] = {
//   id                kind         text
    {ctl_usegdi,       dc_checkbox, "Use GDI"},
    {ctl_music,        dc_checkbox, "Music On"},
    {ctl_extended,     dc_checkbox, "Allow Extended Resolutions"},
    {ctl_sound,        dc_checkbox, "Sound On"},
    {ctl_disabletrans, dc_checkbox, "Disable Translucency"},
    {ctl_virtscreen,   dc_checkbox, "Use Virt Screen"},
    {ctl_onebitalpha,  dc_checkbox, "Use 1bit Alpha"},
    {ctl_shadows,      dc_checkbox, "Shadows On"},
    {0,                dc_text,     "Advanced options are intended for modification and "
                                    "optimization.  Some settings may be incompatible with "
                                    "your system."},
    {ctl_back,         dc_button,   "Back To Main"},
};

// Which row of the settings table each check box sets.
struct check_row {
    int control;
    setting_row row;
};
// Rows are found by control number, so their order is free. Debug printing, the resolution and the
// selected device have no check box and so no row here.
constexpr check_row check_rows[] = {
    {ctl_usegdi,       set_usegdi},
    {ctl_music,        set_domusic},
    {ctl_extended,     set_extendedres},
    {ctl_sound,        set_dosound},
    {ctl_disabletrans, set_disabletrans},
    {ctl_virtscreen,   set_usesysmembuffer},
    {ctl_onebitalpha,  set_onebitalpha},
    {ctl_shadows,      set_doshadows},
};
// clang-format on

const char* device_names[max_devices];
// Counts the filled part of device_names. The names are pointers taken from devlist, not copies of
// the text, so devlist's descriptions must stay in place while the dialogs use them.
int device_count = 0;

// Handles the events of both dialogs. It keeps references to the interface and the start function,
// so both must outlive it; saved becomes the result of launcher_run.
struct launcher_dialogs final : dialog_events {
    launcher_ui& ui;
    const std::function<void()>& start_game;
    bool saved = false;

    launcher_dialogs(launcher_ui& u, const std::function<void()>& s) : ui(u), start_game(s) {}

    // Empties the main dialog's resolution list, fills it with the list the table asks for
    // and selects 640 x 480, whatever was chosen before.
    void fill_resolutions() {
        const resolution_list list = resolutions(settings[set_extendedres].value != 0);
        const char* names[16];
        // The longest list has nine entries, so sixteen names are enough; the second bound keeps
        // the loop inside the array if a list grows.
        int n = 0;
        for (; n < list.count && n < static_cast<int>(std::size(names)); ++n)
            names[n] = list.entries[n].name;
        ui.list_set(dlg_main, ctl_resolutions, names, n);
        ui.list_select(dlg_main, ctl_resolutions, resolution_default(list));
    }

    void save_and_play() {
        // The selections are read while the main dialog is still open. A negative one means no
        // choice, and the table then keeps its value.
        const int device = ui.list_selection(dlg_main, ctl_devices);
        if (device >= 0) settings[set_selected].value = device;
        // A selection is only a position, so the list must be the one fill_resolutions showed.
        // Both pick it by the same setting: position 1 is 640 x 480 in the short list but 320 x
        // 240 in the extended one.
        const resolution_list list = resolutions(settings[set_extendedres].value != 0);
        const int mode = ui.list_selection(dlg_main, ctl_resolutions);
        if (mode >= 0 && mode < list.count) {
            settings[set_xres].value = list.entries[mode].width;
            settings[set_yres].value = list.entries[mode].height;
        }
        ui.end_dialog(dlg_main);
        // A file that cannot be written has been reported; the game starts all the same.
        settings_write();
        saved = true;
        if (start_game) start_game();
        ui.post_quit();
    }

    void dialog_opened(int dialog) override {
        if (dialog == dlg_main) {
            ui.list_set(dlg_main, ctl_devices, device_names, device_count);
            // Positions in this list equal those in devlist, since launcher_enumerate copies from
            // 0 without gaps; that is why the selection can be stored as the device number.
            ui.list_select(dlg_main, ctl_devices, 0);
            fill_resolutions();
        } else if (dialog == dlg_advanced) {
            for (const check_row& c : check_rows)
                ui.check_set(dlg_advanced, c.control, settings[c.row].value != 0);
        }
    }

    void dialog_command(int dialog, int control) override {
        if (dialog == dlg_main) {
            if (control == ctl_advanced) ui.run_dialog(advanced_dialog, *this);
            if (control == ctl_saveplay) save_and_play();
            if (control == ctl_quit) ui.post_quit();
            return;
        }
        if (dialog != dlg_advanced) return;
        if (control == ctl_back) {
            ui.end_dialog(dlg_advanced);
            return;
        }
        for (const check_row& c : check_rows) {
            if (c.control != control) continue;
            // The change is kept when the player goes back to the main dialog, but reaches the
            // file only through "Save And Play".
            settings[c.row].value = ui.check_state(dlg_advanced, control) ? 1 : 0;
            // The main dialog's list depends on this setting, so it is refilled at once; otherwise
            // its positions would no longer match the list save_and_play looks them up in.
            if (c.row == set_extendedres) fill_resolutions();
        }
    }

    // Either dialog's close box ends the program; nothing is written.
    void dialog_close_box(int) override { ui.post_quit(); }
};

} // namespace

const dialog_template main_dialog = {dlg_main, "", main_controls,
                                     static_cast<int>(std::size(main_controls))};
const dialog_template advanced_dialog = {dlg_advanced, "", advanced_controls,
                                         static_cast<int>(std::size(advanced_controls))};

int launcher_enumerate() {
    const int n = display_enumerate(1);
    // Starting again from 0 lets a repeated call replace the list instead of adding to it.
    device_count = 0;
    for (int i = 0; i < n && i < max_devices; ++i)
        device_names[device_count++] = devlist[i].description;
    return device_count;
}

bool launcher_run(launcher_ui& ui, const std::function<void()>& start_game) {
    settings_reset();
    launcher_enumerate();
    launcher_dialogs dialogs(ui, start_game);
    ui.run_dialog(main_dialog, dialogs);
    return dialogs.saved;
}
