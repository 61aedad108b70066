// The GTK 3 dialogs, shown from the SDL program between frames.
#include "platform/dialogs.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace {

// Handles whatever GTK has queued and returns without blocking. No GTK main loop runs between
// dialogs, so without this call a destroyed dialog could stay on the screen.
void pump_gtk() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// The file chooser keeps its own settings (the sort column, the window's size) through the
// session bus. Without one (a bare X server, a remote shell) every write of them fails with a
// warning on standard error; they are then kept for the run only.
void settings_without_session_bus() {
    if (g_getenv("GSETTINGS_BACKEND")) return; // the player's own choice
    GError* error = nullptr;
    // Only whether the bus can be reached matters here, so the reference is dropped at once.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        g_object_unref(bus);
        return;
    }
    g_clear_error(&error);
    // GSettings picks its backend when it is first used, so this has to run before GTK reads any
    // settings.
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
}

// Initialises GTK on the first call and remembers the answer: -1 is not tried yet, 0 failed, 1
// ready. A failure is not tried again, so every later dialog call takes its no-display path at
// once.
bool gtk_ready() {
    static int state = -1;
    if (state < 0) {
        // Keep the process's number formatting: the configuration readers parse decimals.
        gtk_disable_setlocale();
        settings_without_session_bus();
        // Unlike gtk_init, this returns false instead of ending the process when no display can be
        // opened.
        state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return state == 1;
}

// Both dialogs follow one course: build the widgets, block in gtk_dialog_run, copy the answer out,
// destroy the window and pump the remaining events.
struct gtk_dialog_service final : dialog_service {
    // Returns true to start and false when the dialog is cancelled or closed. The choice is
    // written only after Start, so otherwise it keeps the caller's values.
    bool device_dialog(const char* title, const char* const* devices, int ndevices,
                       const char* const* modes, const int* widths, const int* heights, int nmodes,
                       device_dialog_choice& choice) override {
        // No display to show it on: start with the configured choice.
        if (!gtk_ready()) return true;
        GtkWidget* dialog = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(dialog), title);
        gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
        gtk_container_set_border_width(GTK_CONTAINER(area), 10);
        gtk_box_set_spacing(GTK_BOX(area), 6);

        GtkWidget* devlabel = gtk_label_new("Select Rendering Device:");
        gtk_widget_set_halign(devlabel, GTK_ALIGN_START);
        GtkWidget* devbox = gtk_combo_box_text_new();
        for (int i = 0; i < ndevices; ++i)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(devbox), devices[i]);
        // With an empty list nothing can be selected and the box reports -1, which is dealt with
        // when the answer is read.
        gtk_combo_box_set_active(GTK_COMBO_BOX(devbox), 0);
        GtkWidget* modelabel = gtk_label_new("Select Resolution");
        gtk_widget_set_halign(modelabel, GTK_ALIGN_START);
        GtkWidget* modebox = gtk_combo_box_text_new();
        for (int i = 0; i < nmodes; ++i)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(modebox), modes[i]);
        gtk_combo_box_set_active(GTK_COMBO_BOX(modebox), 0);
        gtk_box_pack_start(GTK_BOX(area), devlabel, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(area), devbox, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(area), modelabel, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(area), modebox, FALSE, FALSE, 0);
        GtkWidget* start = gtk_dialog_add_button(GTK_DIALOG(dialog), "Start", GTK_RESPONSE_ACCEPT);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        gtk_widget_show_all(dialog);
        gtk_widget_grab_focus(start); // Return starts at once
        gtk_window_present_with_time(GTK_WINDOW(dialog), GDK_CURRENT_TIME);

        // Blocks in a nested main loop until a button is pressed or the window is closed. The
        // widgets outlive the call, so the boxes can still be read until the destroy below.
        const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
        bool started = false;
        if (response == GTK_RESPONSE_ACCEPT) {
            const int d = gtk_combo_box_get_active(GTK_COMBO_BOX(devbox));
            const int m = gtk_combo_box_get_active(GTK_COMBO_BOX(modebox));
            // No selection falls back to device 0.
            choice.device = d < 0 ? 0 : d;
            // The index is shared by modes, widths and heights: with 3 modes, 0 to 2 are taken,
            // while -1 leaves the configured size as it was.
            if (m >= 0 && m < nmodes) {
                choice.width = widths[m];
                choice.height = heights[m];
            }
            started = true;
        }
        gtk_widget_destroy(dialog);
        pump_gtk();
        return started;
    }

    // True only when path has been filled; on cancel or failure it is left untouched. The size
    // check also keeps size - 1 below from wrapping around.
    bool file_dialog(const file_dialog_request& request, char* path, int size) override {
        if (!gtk_ready() || !path || size <= 0) return false;
        const bool save = request.kind == fd_save;
        GtkWidget* dialog = gtk_file_chooser_dialog_new(
            request.title, nullptr,
            save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
            GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // The answer is returned as a plain file path, so places without one are kept out.
        gtk_file_chooser_set_local_only(chooser, TRUE);
        if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (request.folder && *request.folder)
            gtk_file_chooser_set_current_folder(chooser, request.folder);
        for (int i = 0; i < request.nfilters; ++i) {
            // The filter starts with a floating reference that the chooser takes over when it is
            // added, so it is not released here.
            GtkFileFilter* f = gtk_file_filter_new();
            gtk_file_filter_set_name(f, request.filters[i].name);
            // The patterns match without regard to case, as on the system the files come from.
            gtk_file_filter_add_pattern(f, request.filters[i].pattern);
            // A second pattern in capitals is added beside the first: "*.bmp" also gives "*.BMP".
            // Only a to z change; wildcards and digits stay.
            std::string upper = request.filters[i].pattern;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            gtk_file_filter_add_pattern(f, upper.c_str());
            gtk_file_chooser_add_filter(chooser, f);
        }
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_window_present_with_time(GTK_WINDOW(dialog), GDK_CURRENT_TIME);
        bool chosen = false;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            // The name is allocated by GTK and freed below; it is null when the selection has no
            // local path.
            if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
                std::size_t n = std::strlen(name);
                // Leaves room for the terminator: with size 8, at most 7 bytes of the name are
                // copied.
                if (n > static_cast<std::size_t>(size) - 1) n = static_cast<std::size_t>(size) - 1;
                std::memcpy(path, name, n);
                path[n] = '\0';
                g_free(name);
                chosen = true;
            }
        }
        gtk_widget_destroy(dialog);
        pump_gtk();
        return chosen;
    }
};

} // namespace

// The one service lives until the process ends and must not be deleted by the caller. GTK itself
// is not touched until a dialog is asked for.
dialog_service* gtk_dialogs_create() {
    static gtk_dialog_service service;
    return &service;
}
