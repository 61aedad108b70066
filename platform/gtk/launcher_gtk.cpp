// The settings launcher's dialogs in GTK 3: each template becomes a window of its own, run in
// a nested main loop, the way a modal dialog box runs its own message loop. A dialog started
// from another is modal over it.
#include "platform/launcher_ui.h"
#include "platform/platform.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace {

// Lets GTK finish taking a destroyed window off the screen before the caller goes on, since an
// outermost dialog leaves no loop running behind it.
void pump_gtk() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// Initialises GTK once and remembers success or failure for the launcher and the message boxes
// alike.
bool gtk_up() {
    static int state = -1;
    if (state < 0) {
        // Keep the process's number formatting, as the game's dialogs do.
        gtk_disable_setlocale();
        // A program name that is already set is kept. It has to be in place before initialisation,
        // when GDK derives the window class from it.
        if (!g_get_prgname()) g_set_prgname("rinksetup");
        state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return state == 1;
}

struct gtk_launcher;

struct running_dialog;

// What a signal handler needs to report: the dialog and the control's number.
struct binding {
    gtk_launcher* ui;
    running_dialog* dialog;
    int control;
};

// One open dialog. It lives on the stack of its run_dialog call, while the running list and the
// bindings hold plain pointers to it, so it must not be copied or moved while open.
struct running_dialog {
    int id = 0;
    GtkWidget* window = nullptr;
    GMainLoop* loop = nullptr;
    dialog_events* events = nullptr;
    // Set by stop. From then on the signal handlers report nothing more for this dialog, though it
    // stays in the running list until run_dialog unwinds.
    bool ended = false;
    std::vector<std::pair<int, GtkWidget*>> controls;
    // Held by pointer so that each binding keeps its address when the vector grows; GTK holds that
    // address as handler data.
    std::vector<std::unique_ptr<binding>> bindings;

    // Finds a control by number and kind together, because a number may be shared: a label and a
    // dropdown both numbered 5 give the dropdown for dc_dropdown. Kinds other than dropdown and
    // check box give null.
    GtkWidget* control(int number, dialog_control_kind kind) const {
        for (const auto& [n, w] : controls) {
            if (n != number) continue;
            if (kind == dc_dropdown && GTK_IS_COMBO_BOX_TEXT(w)) return w;
            if (kind == dc_checkbox && GTK_IS_CHECK_BUTTON(w)) return w;
        }
        return nullptr;
    }
};

void on_command(GtkWidget*, gpointer data);
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data);

struct gtk_launcher final : launcher_ui {
    std::vector<running_dialog*> running; // innermost last
    // Once set it stays set, and run_dialog then refuses to open anything.
    bool quitting = false;

    // Searches from the outermost dialog inwards. Null for a number that is not open, which turns
    // the calls below into no-ops or default answers.
    running_dialog* find(int dialog) const {
        for (auto* d : running)
            if (d->id == dialog) return d;
        return nullptr;
    }

    // Makes the handler data for one signal. The dialog owns it, so it lives until run_dialog
    // returns, after the window and its handlers are gone.
    binding* bind(running_dialog& d, int control) {
        d.bindings.push_back(std::make_unique<binding>(binding{this, &d, control}));
        return d.bindings.back().get();
    }

    // The controls in template order; returns the first one that takes the focus.
    GtkWidget* build(running_dialog& d, const dialog_template& t, GtkWidget* box) {
        GtkWidget* first = nullptr;
        GtkWidget* checks = nullptr; // the grid of the current run of check boxes
        int nchecks = 0;
        GtkWidget* buttons = nullptr; // the row of the current run of buttons
        for (int i = 0; i < t.count; ++i) {
            const dialog_control& c = t.controls[i];
            // A control of another kind ends the current run, so check boxes on either side of a
            // label land in two separate grids.
            if (c.kind != dc_checkbox) checks = nullptr;
            if (c.kind != dc_button) buttons = nullptr;
            GtkWidget* w = nullptr;
            switch (c.kind) {
            case dc_text:
                w = gtk_label_new(c.text);
                gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
                gtk_label_set_max_width_chars(GTK_LABEL(w), 44);
                gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
                gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 0);
                break;
            case dc_dropdown:
                w = gtk_combo_box_text_new();
                gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 0);
                break;
            case dc_checkbox:
                if (!checks) {
                    checks = gtk_grid_new();
                    gtk_grid_set_column_spacing(GTK_GRID(checks), 18);
                    gtk_grid_set_row_spacing(GTK_GRID(checks), 4);
                    gtk_box_pack_start(GTK_BOX(box), checks, FALSE, FALSE, 0);
                    nchecks = 0;
                }
                w = gtk_check_button_new_with_label(c.text);
                // Two boxes to a row: the third one (nchecks 2) goes to column 0 of row 1.
                gtk_grid_attach(GTK_GRID(checks), w, nchecks % 2, nchecks / 2, 1, 1);
                ++nchecks;
                g_signal_connect(w, "toggled", G_CALLBACK(on_command), bind(d, c.id));
                break;
            case dc_button:
                if (!buttons) {
                    buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
                    gtk_box_set_homogeneous(GTK_BOX(buttons), TRUE);
                    gtk_widget_set_margin_top(buttons, 6);
                    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
                }
                w = gtk_button_new_with_label(c.text);
                gtk_box_pack_start(GTK_BOX(buttons), w, TRUE, TRUE, 0);
                g_signal_connect(w, "clicked", G_CALLBACK(on_command), bind(d, c.id));
                break;
            }
            if (c.kind != dc_text && !first) first = w;
            d.controls.emplace_back(c.id, w);
        }
        return first;
    }

    // Returns only when the dialog has ended. A handler may call it again for a nested dialog, so
    // the calls and the running list unwind in the same order. events must outlive the call.
    void run_dialog(const dialog_template& t, dialog_events& events) override {
        if (quitting || !gtk_up()) return;
        running_dialog d;
        d.id = t.id;
        d.events = &events;
        d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* win = GTK_WINDOW(d.window);
        gtk_window_set_title(win, t.title);
        gtk_window_set_resizable(win, FALSE);
        if (running.empty()) {
            gtk_window_set_position(win, GTK_WIN_POS_CENTER);
        } else {
            // This dialog is not in the list yet, so back() is still its parent.
            gtk_window_set_transient_for(win, GTK_WINDOW(running.back()->window));
            gtk_window_set_modal(win, TRUE);
            gtk_window_set_position(win, GTK_WIN_POS_CENTER_ON_PARENT);
        }
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
        gtk_container_set_border_width(GTK_CONTAINER(box), 12);
        gtk_container_add(GTK_CONTAINER(d.window), box);
        GtkWidget* first = build(d, t, box);
        g_signal_connect(d.window, "delete-event", G_CALLBACK(on_delete), bind(d, 0));

        // Listed before dialog_opened, so that the callback can already fill lists and set boxes
        // by dialog number. The window is shown only after that.
        running.push_back(&d);
        events.dialog_opened(t.id);
        // The callback may itself end the dialog or quit. There is no loop yet for stop to quit
        // then, so starting one here would wait for an end that has already happened.
        if (!d.ended && !quitting) {
            gtk_widget_show_all(d.window);
            if (first) gtk_widget_grab_focus(first);
            gtk_window_present_with_time(win, GDK_CURRENT_TIME);
            d.loop = g_main_loop_new(nullptr, FALSE);
            g_main_loop_run(d.loop);
            g_main_loop_unref(d.loop);
            d.loop = nullptr;
        }
        // Nested dialogs have returned by now, so the last entry is this one. The window is
        // destroyed while d still exists, because its handlers point into d.
        running.pop_back();
        gtk_widget_destroy(d.window);
        pump_gtk();
    }

    // Hides the window at once, but run_dialog returns only when its loop regains control: an
    // outer dialog's loop first waits for the nested ones to finish.
    void stop(running_dialog& d) {
        d.ended = true;
        gtk_widget_hide(d.window);
        if (d.loop) g_main_loop_quit(d.loop);
    }

    void end_dialog(int dialog) override {
        if (running_dialog* d = find(dialog)) stop(*d);
    }

    // Stops all open dialogs, after which their run_dialog calls return one by one from the
    // innermost outwards.
    void post_quit() override {
        quitting = true;
        for (auto* d : running) stop(*d);
    }

    // Replaces the whole list. Clearing it also drops the selection, so list_select has to come
    // after this call.
    void list_set(int dialog, int control, const char* const* items, int count) override {
        running_dialog* d = find(dialog);
        GtkWidget* w = d ? d->control(control, dc_dropdown) : nullptr;
        if (!w) return;
        gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w));
        for (int i = 0; i < count; ++i)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), items[i]);
    }

    // An index of -1 clears the selection. Dropdowns have no handler connected, so this raises no
    // command.
    void list_select(int dialog, int control, int index) override {
        running_dialog* d = find(dialog);
        if (GtkWidget* w = d ? d->control(control, dc_dropdown) : nullptr)
            gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
    }

    // -1 stands for an unknown dialog or control as well as for a list with nothing selected.
    int list_selection(int dialog, int control) override {
        running_dialog* d = find(dialog);
        GtkWidget* w = d ? d->control(control, dc_dropdown) : nullptr;
        return w ? gtk_combo_box_get_active(GTK_COMBO_BOX(w)) : -1;
    }

    void check_set(int dialog, int control, bool on) override {
        running_dialog* d = find(dialog);
        GtkWidget* w = d ? d->control(control, dc_checkbox) : nullptr;
        if (!w) return;
        // Setting a box is not a click: its handler stays quiet meanwhile.
        g_signal_handlers_block_matched(w, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                        reinterpret_cast<gpointer>(on_command), nullptr);
        // GTK emits "toggled" for a change made by the program too, which would come back to the
        // caller as a command. The block matches on the function alone, so it works whatever
        // binding the handler carries.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on ? TRUE : FALSE);
        g_signal_handlers_unblock_matched(w, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                          reinterpret_cast<gpointer>(on_command), nullptr);
    }

    bool check_state(int dialog, int control) override {
        running_dialog* d = find(dialog);
        GtkWidget* w = d ? d->control(control, dc_checkbox) : nullptr;
        return w && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
    }

    // The window a message box belongs to: the innermost dialog still shown.
    GtkWindow* owner() const {
        // Ended dialogs are passed over because their windows are hidden. With none left the
        // message box has no parent.
        for (auto it = running.rbegin(); it != running.rend(); ++it)
            if (!(*it)->ended) return GTK_WINDOW((*it)->window);
        return nullptr;
    }
};

gtk_launcher launcher;

// Shared by buttons and check boxes. A signal that arrives after the dialog has ended is dropped.
void on_command(GtkWidget*, gpointer data) {
    auto* b = static_cast<binding*>(data);
    if (!b->dialog->ended) b->dialog->events->dialog_command(b->dialog->id, b->control);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* b = static_cast<binding*>(data);
    if (!b->dialog->ended) b->dialog->events->dialog_close_box(b->dialog->id);
    // TRUE stops GTK's default handler, which would destroy the window while run_dialog still uses
    // it. Whether the dialog closes is up to dialog_close_box, through end_dialog.
    return TRUE; // the window goes when its dialog ends
}

struct gtk_messages final : message_service {
    int show(const char* caption, const char* text, box_kind kind) override {
        // The text goes through "%s" so that a percent sign in it is printed and not read as a
        // format.
        GtkWidget* box = gtk_message_dialog_new(
            launcher.owner(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
            kind == box_okcancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text);
        gtk_window_set_title(GTK_WINDOW(box), caption);
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
        const gint answer = gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        pump_gtk();
        // Cancel, Escape and closing the box all give 0.
        return answer == GTK_RESPONSE_OK ? 1 : 0;
    }
};

} // namespace

// Null when GTK cannot start. Otherwise it is the static launcher, which the message boxes also
// ask for their parent window; the caller must not delete it.
launcher_ui* gtk_launcher_ui_create() {
    return gtk_up() ? &launcher : nullptr;
}

message_service* gtk_message_boxes() {
    static gtk_messages boxes;
    return gtk_up() ? &boxes : nullptr;
}
