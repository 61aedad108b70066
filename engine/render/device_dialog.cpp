/*
 * Passes the device list and the fixed mode table to the platform's dialog and copies an accepted
 * choice into the global configuration, which has to happen before the device is opened with it.
 */
#include "engine/render/device_dialog.h"

#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

bool device_dialog() {
    // These point into devlist and are not copies.
    const char* names[max_devices];
    for (int i = 0; i < devcount && i < max_devices; ++i) names[i] = devlist[i].description;
    int widths[dialog_mode_count], heights[dialog_mode_count];
    for (int i = 0; i < dialog_mode_count; ++i) {
        widths[i] = dialog_modes[i][0];
        heights[i] = dialog_modes[i][1];
    }
    // The dialog starts from the current configuration.
    device_dialog_choice choice{selected, xres, yres};
    dialog_service* d = plat().dialogs;
    if (!d) return true; // no dialog service: start with the configuration
    if (!d->device_dialog("Skating Demo", names, devcount < max_devices ? devcount : max_devices,
                          dialog_mode_names, widths, heights, dialog_mode_count, choice)) {
        if (plat().video) plat().video->post_quit();
        return false;
    }
    // A device index outside the list keeps the configured one.
    if (choice.device >= 0 && choice.device < devcount) selected = choice.device;
    // Width and height are taken as a pair, so a half-filled choice cannot mix two resolutions.
    if (choice.width > 0 && choice.height > 0) {
        xres = choice.width;
        yres = choice.height;
    }
    return true;
}
