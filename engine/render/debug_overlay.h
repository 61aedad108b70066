#pragma once
// The debug overlay: the tunables table as a scrolling list over the game, edited with the
// keyboard while it runs. Only with enabledebprint set.
#include "app/tunables.h"

constexpr int overlay_window_rows = 35;
constexpr int overlay_object_rows_max = 30;

struct overlay_state {
    int visible = 0;
    int cursor = 0;
    int colourphase = 0;
};
extern overlay_state overlay;

// Rows the screens add each frame for the objects under the mouse (shown after the table).
extern tunable overlay_object_rows[overlay_object_rows_max];
extern int overlay_object_count;
// Set by the options screen while the player types a name: Return then belongs to it.
extern int overlay_name_entry;

int overlay_row_count();
tunable& overlay_row(int index);
// The step normalisation: powers of four move by a factor of four per press.
int overlay_normalise_step(int step);
void overlay_keys(int key);
void overlay_draw();
// The text of one row as the overlay shows it.
void overlay_row_text(const tunable& row, char* out, int size);

// The animation controls (seqnum, play, step), called by every scene screen's tick with
// the operations of its scene.
struct overlay_anim_ops {
    void (*select)(int seq);
    void (*start)();
    void (*stop)();
    void (*step_once)();
};
void overlay_animation_controls(const overlay_anim_ops& ops);
void overlay_reset();
