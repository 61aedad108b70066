/*
 * Passes window, message and cursor requests to the platform's video service and time requests to
 * its clock, around one shared window state that the pump is handed and the activation queries
 * read and clear.
 */
#include "app/window.h"

#include "app/config.h"

window_state mainwindow;

namespace {
// The count the last show_cursor call returned; 0 until the first call.
int cursor_counter = 0;
}

bool window_create(int width, int height, bool fullscreen) {
    // Until the first mouse message the windowed mouse rests in the middle.
    mainwindow.mouse_x = width / 2;
    mainwindow.mouse_y = height / 2;
    if (!plat().video) return false;
    return plat().video->create_window(width, height, fullscreen, windowname);
}

int window_pump() {
    // While quit is set the service is not pumped again.
    if (mainwindow.quit) return 0;
    if (!plat().video) return 1;
    return plat().video->pump(mainwindow) ? 1 : 0;
}

int window_deactivated() {
    bool changed = mainwindow.activation_changed;
    mainwindow.activation_changed = false;
    return changed && !mainwindow.active;
}

int window_reactivated() {
    bool changed = mainwindow.activation_changed;
    mainwindow.activation_changed = false;
    return changed && mainwindow.active;
}

void window_cursor_counter_to(int target) {
    // Only show_cursor's result moves the counter, so without a video service the loops below
    // could not end. From 0 to a target of -1, the first loop hides until the returned count is -1
    // or lower.
    if (!plat().video) return;
    while (cursor_counter > target) cursor_counter = plat().video->show_cursor(false);
    while (cursor_counter < target) cursor_counter = plat().video->show_cursor(true);
}

std::int64_t clock_micros() {
    return static_cast<std::int64_t>(plat().clock->micros());
}
unsigned clock_ticks() {
    return plat().clock->ticks_ms();
}
