/*
 * Shows the tunables table, followed by the object rows, as scrolling text over the frame and
 * edits the selected value from the keyboard. debug_overlay_keys moves the cursor, scales the
 * row's step and writes straight through the row's value pointer; debug_overlay_draw then prints
 * the rows around that same cursor. Both clamp the cursor before using it, because the object rows
 * can shrink between calls. The animation controls are separate: they compare seqnum and play with
 * the previous tick's values, so that select, start and stop run only on a change.
 */
#include "engine/render/debug_overlay.h"

#include "app/input.h"
#include "app/tunables.h"
#include "app/tunables/animation.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/render/display.h"
#include "engine/render/text.h"

#include <cstdint>
#include <cstdio>

debug_overlay_state debug_overlay;
tunable debug_overlay_object_rows[debug_overlay_object_rows_max];
int debug_overlay_object_count = 0;
int debug_overlay_name_entry = 0;

namespace {

int last_seqnum = 0;
int was_playing = 0;

// The upper bound goes first, so an empty list, where n - 1 is -1, still ends at 0.
int clamp_cursor(int c) {
    int n = debug_overlay_row_count();
    if (c > n - 1) c = n - 1;
    if (c < 0) c = 0;
    return c;
}

// One colour channel as a 64-step wave: falls from 15 to 0, stays at 0, climbs back to 15, stays
// there. The mask also brings a negative phase into range, so -1 reads as 63.
int level(int p) {
    p &= 63;
    if (p < 16) return 15 - p;
    if (p < 32) return 0;
    if (p < 48) return p - 32;
    return 15;
}

} // namespace

int debug_overlay_row_count() {
    return tunable_count + debug_overlay_object_count;
}

// Indexes continue from the table into the object rows without a bounds check, so callers pass a
// clamped index.
tunable& debug_overlay_row(int index) {
    return index < tunable_count ? tunables[index]
                                 : debug_overlay_object_rows[index - tunable_count];
}

// Expects a power of four that was just moved by one, and turns that into a factor of four: 16 + 1
// = 17 gives 4 * 17 - 4 = 64, and 16 - 1 = 15 gives 16 / 4 = 4. The step 1 needs its own cases, 2
// becoming 4 and 0 becoming 1. Multiples of four pass unchanged.
int debug_overlay_normalise_step(int v) {
    if (v <= 1)
        v = 1;
    else if (v == 2)
        v = 4;
    else if (v % 4 == 3)
        v = (v + 1) / 4;
    else if (v % 4 == 1)
        v = 4 * v - 4;
    if (v > 16777216) v = 16777216;
    return v;
}

void debug_overlay_keys(int key) {
    // The exclusive or with enabledebprint makes Return do nothing while that switch is 0.
    if (key == key_return && !debug_overlay_name_entry) debug_overlay.visible ^= enabledebprint;
    if (!debug_overlay.visible) return;

    debug_overlay.cursor = clamp_cursor(debug_overlay.cursor);
    if (key == key_up || key == key_kp8) debug_overlay.cursor -= 1;
    if (key == key_down || key == key_kp2) debug_overlay.cursor += 1;
    if (key == key_pgup || key == key_kp9) debug_overlay.cursor -= 9;
    if (key == key_pgdn || key == key_kp3) debug_overlay.cursor += 9;
    debug_overlay.cursor = clamp_cursor(debug_overlay.cursor);

    int dir = 0;
    if (key == key_left || key == key_kp4) dir = -1;
    if (key == key_right || key == key_kp6) dir = 1;

    tunable& row = debug_overlay_row(debug_overlay.cursor);
    if (row.type != tt_enum) {
        if (key == key_kpplus) row.step += 1;
        if (key == key_kpminus) row.step -= 1;
        // Runs on every key, not just plus and minus, so a row whose step is still 0 has a step of
        // 1 before the first change.
        row.step = debug_overlay_normalise_step(row.step);
    }
    if (!dir) return;
    // Integers wrap in their own width.
    unsigned delta = static_cast<unsigned>(dir) * static_cast<unsigned>(row.step);
    switch (row.type) {
    case tt_byte: {
        // With a step of 16, a byte of 250 moves right to 266, which is stored as 10.
        auto* v = static_cast<std::uint8_t*>(row.value);
        *v = static_cast<std::uint8_t>(*v + delta);
        break;
    }
    case tt_short: {
        auto* v = static_cast<std::int16_t*>(row.value);
        *v = static_cast<std::int16_t>(static_cast<std::uint16_t>(*v) + delta);
        break;
    }
    case tt_int:
    case tt_hex: {
        auto* v = static_cast<int*>(row.value);
        *v = static_cast<int>(static_cast<unsigned>(*v) + delta);
        break;
    }
    // Steps of floating-point rows count in 1/1024, so a step of 1024 moves the value by 1.0 and a
    // step of 1 by about 0.001.
    case tt_float:
        *static_cast<float*>(row.value) += static_cast<float>(dir * row.step) / 1024.0f;
        break;
    case tt_double:
        *static_cast<double*>(row.value) += static_cast<double>(dir * row.step) / 1024.0;
        break;
    // Enums move one name per press whatever the step, and stop at both ends instead of wrapping.
    case tt_enum: {
        auto* v = static_cast<int*>(row.value);
        *v += dir;
        if (*v < 0) *v = 0;
        if (*v >= tunable_enum_count(row)) *v -= 1;
        break;
    }
    default:
        break;
    }
}

void debug_overlay_row_text(const tunable& row, char* out, int size) {
    switch (row.type) {
    case tt_byte:
        std::snprintf(out, size, "%s %5d [%d]", row.name, *static_cast<std::uint8_t*>(row.value),
                      row.step);
        break;
    case tt_short:
        std::snprintf(out, size, "%s %5d [%d]", row.name, *static_cast<std::int16_t*>(row.value),
                      row.step);
        break;
    case tt_int:
        std::snprintf(out, size, "%s %5d [%d]", row.name, *static_cast<int*>(row.value), row.step);
        break;
    case tt_hex:
        std::snprintf(out, size, "%s %08x [%d]", row.name, *static_cast<unsigned*>(row.value),
                      row.step);
        break;
    case tt_enum: {
        int v = *static_cast<int*>(row.value);
        // A value outside the list of names prints as a question mark instead of indexing past the
        // array.
        const char* name = v >= 0 && v < tunable_enum_count(row) ? row.names[v] : "?";
        std::snprintf(out, size, "%s %s", row.name, name);
        break;
    }
    case tt_float:
        std::snprintf(out, size, "%s %f [%f]", row.name, *static_cast<float*>(row.value),
                      row.step / 1024.0);
        break;
    case tt_double:
        std::snprintf(out, size, "%s %f [%f]", row.name,
                      static_cast<float>(*static_cast<double*>(row.value)), row.step / 1024.0);
        break;
    default:
        std::snprintf(out, size, "%s", row.name);
        break;
    }
}

void debug_overlay_draw() {
    if (!debug_overlay.visible || !backbuf) return;
    if (globalkey == key_equals) ++debug_overlay.colourphase;
    if (globalkey == key_minus) --debug_overlay.colourphase;
    int p = debug_overlay.colourphase;
    // The three channels run a quarter wave apart, so phase 0 gives 240, 0, 0.
    int ink = pack_rgb(16 * level(p), 16 * level(p + 16), 16 * level(p + 32));

    int n = debug_overlay_row_count();
    debug_overlay.cursor = clamp_cursor(debug_overlay.cursor);
    // Keeps the cursor on the middle one of the 35 rows, except near the ends. With 100 rows,
    // cursor 50 starts the window at 33, and cursor 95 would start it at 78 but is held to 65. The
    // test against 0 comes last because a list shorter than the window makes the second limit
    // negative.
    int first = debug_overlay.cursor - 17;
    if (first > n - debug_overlay_window_rows) first = n - debug_overlay_window_rows;
    if (first < 0) first = 0;
    char text[160];
    const draw_target frame = frame_target();
    for (int k = 0; k < debug_overlay_window_rows && first + k < n; ++k) {
        int y = 8 + 8 * k;
        const char* mark = first + k == debug_overlay.cursor ? "x " : "  ";
        text_draw_ink(frame, 8, y, mark, ink);
        debug_overlay_row_text(debug_overlay_row(first + k), text, sizeof text);
        text_draw_ink(frame, 40, y, text, ink);
    }
}

void debug_overlay_animation_controls(const debug_overlay_anim_ops& ops) {
    if (seqnum != last_seqnum) {
        if (ops.select) ops.select(seqnum);
        // Clearing play here, before the comparisons below, makes a sequence change during
        // playback also call stop in this tick.
        play = 0;
    }
    if (play && !was_playing && ops.start) ops.start();
    if (!play && was_playing && ops.stop) ops.stop();
    if (step) {
        // The request is used up at once, so one press advances one step and leaves playback off.
        step = 0;
        play = 0;
        if (ops.step_once) ops.step_once();
    }
    last_seqnum = seqnum;
    was_playing = play;
}

void debug_overlay_reset() {
    debug_overlay = {};
    debug_overlay_object_count = 0;
    debug_overlay_name_entry = 0;
    // With 0 remembered, the next tick selects again if seqnum is anything else.
    last_seqnum = 0;
    was_playing = 0;
}
