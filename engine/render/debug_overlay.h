#pragma once
// The debug overlay: the tunables table as a scrolling list over the game, edited with the
// keyboard while it runs. Only with enabledebprint set.
#include "app/tunables.h"

constexpr int debug_overlay_window_rows = 35;
constexpr int debug_overlay_object_rows_max = 30;

struct debug_overlay_state {
    int visible = 0;
    int cursor = 0;
    int colourphase = 0;
};
extern debug_overlay_state debug_overlay;

// Rows the screens add each frame for the objects under the mouse (shown after the table).
extern tunable debug_overlay_object_rows[debug_overlay_object_rows_max];
extern int debug_overlay_object_count;
// Set by the options screen while the player types a name: Return then belongs to it.
extern int debug_overlay_name_entry;

int debug_overlay_row_count();
tunable& debug_overlay_row(int index);
// The step normalisation: powers of four move by a factor of four per press.
int debug_overlay_normalise_step(int step);
void debug_overlay_keys(int key);
void debug_overlay_draw();
// The text of one row as the overlay shows it.
void debug_overlay_row_text(const tunable& row, char* out, int size);

// The animation controls (seqnum, play, step), called by every scene screen's tick with
// the operations of its scene.
struct debug_overlay_anim_ops {
    void (*select)(int seq);
    void (*start)();
    void (*stop)();
    void (*step_once)();
};
void debug_overlay_animation_controls(const debug_overlay_anim_ops& ops);
void debug_overlay_reset();
