#pragma once
// System dialogs of the game. The device and resolution dialog of the start-up: a list of
// display devices, a list of resolutions and "Start"; and the file dialogs of the routine
// editor, the jukebox and the costume and face files. The real ones are GTK 3 dialogs; the
// headless twin answers with what the replay script set.
struct device_dialog_choice {
    int device = 0; // index into the device list
    int width = 0;  // the chosen resolution
    int height = 0;
};

// A file dialog's filter: its name as shown ("seqlist (seq)") and its pattern ("*.seq").
struct file_filter {
    const char* name;
    const char* pattern;
};

enum file_dialog_kind : int {
    fd_open = 0, // an existing file
    fd_save = 1, // any name in an existing folder; asks before overwriting a file
};

struct file_dialog_request {
    int kind = fd_open;
    const char* title = "";
    const file_filter* filters = nullptr;
    int nfilters = 0;
    const char* folder = nullptr; // the folder it starts in; null: the process's current one
};

constexpr int file_dialog_path_max = 4096;

struct dialog_service {
    virtual ~dialog_service() = default;
    // Shows the dialog with both lists on their first entries. True when "Start" was
    // pressed (choice filled in), false when the dialog was closed with its close box.
    virtual bool device_dialog(const char* title, const char* const* devices, int ndevices,
                               const char* const* modes, const int* widths, const int* heights,
                               int nmodes, device_dialog_choice& choice) = 0;
    // Shows a file dialog. True with the chosen path in path (at most size - 1 characters,
    // cut to fit), false when it was cancelled.
    virtual bool file_dialog(const file_dialog_request& request, char* path, int size) = 0;
};

// The GTK 3 dialogs (platform_gtk). Without a display the device dialog cannot be shown: it
// then answers "Start" on the choice it is given, like the headless twin; a file dialog is
// then cancelled.
dialog_service* gtk_dialogs_create();

// The headless twin (platform). Unanswered, it presses "Start" on the choice it is given
// (the caller passes the configured device and size), so a replay without a dialog line
// starts with its configuration.
dialog_service* headless_dialogs();
// The replay's answer for the next dialog: "0 dialog DEVICE XRES YRES" ...
void headless_dialog_answer(int device, int xres, int yres);
// ... or "0 dialog close".
void headless_dialog_close();
// ... or, for the file dialogs, answers queued in order: "dialog PATH" ...
void headless_file_dialog_answer(const char* path);
// ... or "dialog cancel".
void headless_file_dialog_cancel();
// A file dialog shown with no answer queued is cancelled and counted here: the number of
// them since the last call, and the title of the last one. The replay reports them.
int headless_file_dialogs_unanswered(const char** title);
// Drops queued answers and the count (tests).
void headless_file_dialogs_reset();
