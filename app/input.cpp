/*
 * Turns the platform's buffered events into state arrays, a queue of key presses and a mouse
 * position. input_poll does the gathering: it applies releases held over from the previous poll,
 * then the new events, and adds mouse motion to a running sum. input_mouse_position later takes
 * that sum and clears it, while input_next_key empties the queue one code at a time. Keys reach
 * the queue only while input_queue_mode has it switched on.
 */
#include "app/input.h"

#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "app/window.h"
#include "platform/platform.h"

#include <cstring>

int keystate[input_count];
// Set to 1 by input_poll on a press and on a release alike; polling does not set it back to 0.
int keychange[input_count];
int keytime[input_count];
int keyqueue[keyqueue_size];
int repeatkey = 0;
int repeatdelay = 700;
int repeatinterval = 100;

namespace {

// Equal indices mean an empty queue, so one slot stays unused and at most 31 of the 32 hold codes.
int queue_write = 0;
int queue_read = 0;
bool queue_on = false;
int repeat_countdown = 0;
unsigned repeat_last = 0;
int motion_x = 0, motion_y = 0;
// A click that went down and up between two polls (a touchpad tap) is released one poll
// later, so the frame in between sees the button held and the click counts.
bool release_next_poll[3] = {false, false, false};
// The same for a key tapped between two polls (a quick tap at a low frame rate): held for
// one poll, so that a screen reading the key's state sees it go down.
bool key_release_next_poll[key_codes] = {};
// Both at -1 means no position yet; the first input_mouse_position call then starts from the
// centre.
int mouse_x = -1, mouse_y = -1;

void queue_key(int code) {
    int next = (queue_write + 1) % keyqueue_size;
    if (next == queue_read) return; // full: the code is dropped
    keyqueue[queue_write] = code;
    queue_write = next;
}

} // namespace

int InitWinput() {
    if (!plat().input || !plat().input->init()) return 0;
    plat().input->set_relative_mouse(!usegdi);
    return 1;
}

int input_poll() {
    if (!plat().input) return 0;
    unsigned now = clock_ticks();
    input_event events[256];
    int n = plat().input->poll(events, 256);

    // Mouse first, then the repeat, then the keyboard, as the devices are read.
    bool pressed_now[3] = {false, false, false};
    // Held-over releases come before this poll's events, so a new press of the same button ends up
    // as held.
    for (int b = 0; b < 3; ++b) {
        if (!release_next_poll[b]) continue;
        release_next_poll[b] = false;
        keystate[input_mouse0 + b] = 0;
        keychange[input_mouse0 + b] = 1;
        keytime[input_mouse0 + b] = static_cast<int>(now);
    }
    for (int i = 0; i < n; ++i) {
        const input_event& ev = events[i];
        if (ev.kind == input_event::mouse_motion) {
            motion_x += ev.dx;
            motion_y += ev.dy;
        } else if (ev.kind == input_event::mouse_button && ev.code >= 0 && ev.code < 3) {
            // Press and release arrived in the same poll: the state stays 1 now, and the loop
            // above clears it next time.
            if (!ev.down && pressed_now[ev.code]) {
                release_next_poll[ev.code] = true;
                continue;
            }
            if (ev.down) pressed_now[ev.code] = true;
            int idx = input_mouse0 + ev.code;
            keystate[idx] = ev.down ? 1 : 0;
            keychange[idx] = 1;
            keytime[idx] = static_cast<int>(now);
        }
    }

    if (repeatkey) {
        // Unsigned subtraction stays right when the tick counter wraps around.
        int elapsed = static_cast<int>(now - repeat_last);
        if (elapsed > repeat_gap_limit) {
            // A long gap between polls never produces a burst of repeats.
            repeat_countdown = 1;
            repeatkey = 0;
        } else {
            // The overshoot is carried over, so the average rate holds. With 10 ms left, an
            // interval of 100 and 30 ms elapsed, the countdown goes to -20, one code is queued and
            // 80 ms remain.
            repeat_countdown -= elapsed;
            while (repeat_countdown <= 0) {
                queue_key(repeatkey);
                repeat_countdown += repeatinterval;
            }
        }
        repeat_last = now;
    }

    for (int k = 0; k < key_codes; ++k) {
        if (!key_release_next_poll[k]) continue;
        key_release_next_poll[k] = false;
        keystate[k] = 0;
        keychange[k] = 1;
        keytime[k] = static_cast<int>(now);
        // The held-over release bypasses the event loop below, so the repeat must be stopped here
        // or a tapped key would go on repeating.
        if (k == repeatkey) repeatkey = 0;
    }
    bool key_down_now[key_codes] = {};
    // The last key event applied decides the repeat: a press followed by another key's release in
    // the same poll starts none. A release put off to the next poll does not count.
    const input_event* last_key = nullptr;
    for (int i = 0; i < n; ++i) {
        const input_event& ev = events[i];
        if (ev.kind != input_event::key || ev.code < 0 || ev.code >= key_codes) continue;
        if (!ev.down && key_down_now[ev.code]) {
            key_release_next_poll[ev.code] = true;
            continue;
        }
        if (ev.down) key_down_now[ev.code] = true;
        keystate[ev.code] = ev.down ? 1 : 0;
        if (queue_on) {
            if (ev.down)
                queue_key(ev.code);
            else if (ev.code == repeatkey)
                repeatkey = 0;
        }
        keychange[ev.code] = 1;
        keytime[ev.code] = static_cast<int>(now);
        last_key = &ev;
    }
    if (queue_on && last_key && last_key->down) {
        repeatkey = last_key->code;
        repeat_countdown = repeatdelay;
        // Counting starts at the press, so the next poll subtracts just the time since then from
        // the first delay.
        repeat_last = now;
    }
    return 1;
}

// Returns 0 when the queue is empty.
int input_next_key() {
    if (queue_read == queue_write) return 0;
    int code = keyqueue[queue_read];
    queue_read = (queue_read + 1) % keyqueue_size;
    return code;
}

// Switching either way discards waiting codes and stops a running repeat, so old presses do not
// reach the next reader.
void input_queue_mode(bool on) {
    queue_on = on;
    queue_read = queue_write = 0;
    repeatkey = 0;
}

// The interval must be above zero, because input_poll adds it until the countdown is positive. A
// countdown already running keeps its remaining time.
void input_set_repeat(int first_delay, int interval) {
    repeatdelay = first_delay;
    repeatinterval = interval;
}

void input_mouse_position(int* x, int* y) {
    if (mouse_x < 0 && mouse_y < 0) {
        mouse_x = xres / 2;
        mouse_y = yres / 2;
    }
    if (usegdi) {
        mouse_x = mainwindow.mouse_x;
        mouse_y = mainwindow.mouse_y;
    } else {
        mouse_x += motion_x;
        mouse_y += motion_y;
        motion_x = motion_y = 0;
    }
    // The clamped value is stored, so motion past an edge is not remembered. With xres 640, x at
    // 639 and motion of +50, x stays 639, and a following -10 gives 629 at once.
    if (mouse_x < 0) mouse_x = 0;
    if (mouse_x > xres - 1) mouse_x = xres - 1;
    if (mouse_y < 0) mouse_y = 0;
    if (mouse_y > yres - 1) mouse_y = yres - 1;
    *x = mouse_x;
    *y = mouse_y;
}

void input_centre_mouse() {
    mouse_x = globalmx = xres / 2;
    mouse_y = globalmy = yres / 2;
}

int input_reacquire() {
    if (!plat().input || !plat().input->reacquire()) return 0;
    // Inputs held while the game was inactive start released.
    std::memset(keystate, 0, sizeof keystate);
    std::memset(keychange, 0, sizeof keychange);
    for (bool& r : key_release_next_poll) r = false;
    return 1;
}

void input_reset() {
    std::memset(keystate, 0, sizeof keystate);
    std::memset(keychange, 0, sizeof keychange);
    std::memset(keytime, 0, sizeof keytime);
    queue_read = queue_write = 0;
    queue_on = false;
    repeatkey = 0;
    repeat_countdown = 0;
    repeat_last = 0;
    repeatdelay = 700;
    repeatinterval = 100;
    motion_x = motion_y = 0;
    mouse_x = mouse_y = -1;
    for (bool& r : release_next_poll) r = false;
    for (bool& r : key_release_next_poll) r = false;
}

// Looks ahead without consuming the pending motion or storing a position; the sum is not clamped
// here.
void input_mouse_internal(int* x, int* y) {
    if (mouse_x < 0 && mouse_y < 0) {
        *x = xres / 2;
        *y = yres / 2;
        return;
    }
    *x = mouse_x + motion_x;
    *y = mouse_y + motion_y;
}
