// The GTK 3 dialogs, shown from the SDL program between frames.
#include "platform/dialogs.h"

#include <gtk/gtk.h>

namespace {

void pump_gtk() {
    while (gtk_events_pending()) gtk_main_iteration();
}

bool gtk_ready() {
    static int state = -1;
    if (state < 0) {
        // Keep the process's number formatting: the configuration readers parse decimals.
        gtk_disable_setlocale();
        state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return state == 1;
}

struct gtk_dialog_service final : dialog_service {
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

        const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
        bool started = false;
        if (response == GTK_RESPONSE_ACCEPT) {
            const int d = gtk_combo_box_get_active(GTK_COMBO_BOX(devbox));
            const int m = gtk_combo_box_get_active(GTK_COMBO_BOX(modebox));
            choice.device = d < 0 ? 0 : d;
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
};

} // namespace

dialog_service* gtk_dialogs_create() {
    static gtk_dialog_service service;
    return &service;
}
