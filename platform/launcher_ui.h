#pragma once
// The dialogs of the settings launcher (rinksetup): modal dialogs built from a template of
// numbered controls, as a dialog resource describes them, driven by number. The launcher's
// logic owns every decision; a backend only shows the controls, reports presses, clicks and
// the close box, and fills, selects and reads the controls it is told to. The real one is GTK 3
// (platform_gtk).
struct message_service;

enum dialog_control_kind : int {
    dc_text = 0,     // a static text, wrapped to the dialog's width
    dc_dropdown = 1, // a drop-down list of texts (no text of its own)
    dc_checkbox = 2,
    dc_button = 3,
};

struct dialog_control {
    int id; // the number the logic knows it by (0 for a text nothing refers to)
    dialog_control_kind kind;
    const char* text;
};

// Controls are laid out in template order: texts and lists one under the other, a run of
// check boxes in two columns, a run of buttons side by side. Keyboard focus starts on the
// first control that takes it and moves in template order.
struct dialog_template {
    int id;
    const char* title; // "" for none
    const dialog_control* controls;
    int count;
};

// What a running dialog reports to the logic. A check box's new state is already shown (and
// readable) when its click is reported; filling or setting controls reports nothing.
struct dialog_events {
    virtual ~dialog_events() = default;
    virtual void dialog_opened(int dialog) = 0; // before the dialog is shown
    virtual void dialog_command(int dialog, int control) = 0;
    virtual void dialog_close_box(int dialog) = 0;
};

struct launcher_ui {
    virtual ~launcher_ui() = default;
    // Runs a dialog modally over the ones already running; returns once end_dialog is called
    // for it or a quit is posted. Once a quit is posted every run returns at once.
    virtual void run_dialog(const dialog_template& t, dialog_events& events) = 0;
    virtual void end_dialog(int dialog) = 0;
    // Ends every running dialog.
    virtual void post_quit() = 0;
    // A running dialog's controls. A list holds its items from the last list_set, with
    // nothing selected until list_select; list_selection is -1 then.
    virtual void list_set(int dialog, int control, const char* const* items, int count) = 0;
    virtual void list_select(int dialog, int control, int index) = 0;
    virtual int list_selection(int dialog, int control) = 0;
    virtual void check_set(int dialog, int control, bool on) = 0;
    virtual bool check_state(int dialog, int control) = 0;
};

// The GTK 3 dialogs, or null when there is no display to show them on.
launcher_ui* gtk_launcher_ui_create();
// Message boxes as GTK dialogs, for a program without an SDL window; null without a display.
message_service* gtk_message_boxes();
