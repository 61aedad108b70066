#pragma once
// System dialogs of the game. The device and resolution dialog of the start-up: a list of
// display devices, a list of resolutions and "Start". The real one is a GTK 3 dialog; the
// headless twin answers with what the replay script set.
struct device_dialog_choice {
    int device = 0; // index into the device list
    int width = 0;  // the chosen resolution
    int height = 0;
};

struct dialog_service {
    virtual ~dialog_service() = default;
    // Shows the dialog with both lists on their first entries. True when "Start" was
    // pressed (choice filled in), false when the dialog was closed with its close box.
    virtual bool device_dialog(const char* title, const char* const* devices, int ndevices,
                               const char* const* modes, const int* widths, const int* heights,
                               int nmodes, device_dialog_choice& choice) = 0;
};

// The GTK 3 dialogs (platform_gtk). Without a display the dialog cannot be shown: it then
// answers "Start" on the choice it is given, like the headless twin.
dialog_service* gtk_dialogs_create();

// The headless twin (platform). Unanswered, it presses "Start" on the choice it is given
// (the caller passes the configured device and size), so a replay without a dialog line
// starts with its configuration.
dialog_service* headless_dialogs();
// The replay's answer for the next dialog: "0 dialog DEVICE XRES YRES" ...
void headless_dialog_answer(int device, int xres, int yres);
// ... or "0 dialog close".
void headless_dialog_close();
