#pragma once
// What the main loop draws over the scene each frame: the overlay sprite list (layer 0 under,
// layer 1 over the 3D scene), the hover label and the software cursor from cursor.tsp.
#include "flow/sprites.h"

#include <cstdint>

constexpr int overlaylist_max = 1000;
constexpr int hoverlabel_max = 128;

struct overlay_sprite {
    int x, y, width, height;
    const std::uint16_t* pixels; // display layout; none draws a yellow "X"
    int layer;
};

extern overlay_sprite overlaylist[overlaylist_max];
extern int overlaylist_count;
extern char hoverlabel[hoverlabel_max];
extern int drawcursor;
extern int cursornum;
extern sprite* cursorsprites;
extern int cursorcount;

// An add beyond the 1000th entry of a frame is ignored.
void overlaylist_add(int x, int y, const std::uint16_t* pixels, int width, int height, int layer);
void overlaylist_clear();
void overlaylist_draw(int layer);
// Draws hoverlabel below the mouse when xres is at least 512, kept inside the screen, at the
// whole-number scale max(1, yres / 480).
void hoverlabel_draw();
// Loads helperobj's cursor.tsp (the current directory) in the display layout. A missing file
// leaves the game without a cursor.
bool cursor_sprites_load();
void cursor_sprites_free();
void cursor_draw();
