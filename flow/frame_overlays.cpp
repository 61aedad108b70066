#include "flow/frame_overlays.h"

#include "app/messages.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/render/display.h"
#include "engine/render/draw2d.h"
#include "engine/render/text.h"

#include <algorithm>
#include <cstring>

overlay_sprite overlaylist[overlaylist_max];
int overlaylist_count = 0;
char hoverlabel[hoverlabel_max];
int drawcursor = 0;
int cursornum = 9;
sprite* cursorsprites = nullptr;
int cursorcount = 0;

namespace {

void draw_entry(const overlay_sprite& e) {
    const draw_target frame = frame_target();
    if (!e.pixels) {
        text_draw_ink(frame, e.x, e.y, "X", pack_rgb(255, 255, 0));
        return;
    }
    // A negative position skips leading source columns or rows; the frame cuts the rest.
    rect_copy(frame, e.x, e.y, e.pixels, e.width, 0, 0, e.width, e.height);
}

void draw_layer0() {
    overlaylist_draw(0);
}

// The outline of a rectangle, thick pixels wide inside (x0, y0) to (x1, y1) inclusive: top
// and bottom bands from the first to the second x, the left and right bands between them.
void outline(const draw_target& frame, int x0, int y0, int x1, int y1, int thick, std::uint16_t c) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    rect_fill(frame, x0, y0, w, thick, c);
    rect_fill(frame, x0, y1 - thick + 1, w, thick, c);
    rect_fill(frame, x0, y0 + thick, thick, h - 2 * thick, c);
    rect_fill(frame, x1 - thick + 1, y0 + thick, thick, h - 2 * thick, c);
}

// The hover label's magnification.
int hoverlabel_scale() {
    return std::max(1, yres / 480);
}

} // namespace

void overlaylist_add(int x, int y, const std::uint16_t* pixels, int width, int height, int layer) {
    if (overlaylist_count >= overlaylist_max) return;
    overlaylist[overlaylist_count++] = {x, y, width, height, pixels, layer};
    if (layer == 0) {
        bgimage = 1;
        display_hooks.background = draw_layer0;
    }
}

void overlaylist_clear() {
    overlaylist_count = 0;
    bgimage = 0;
}

void overlaylist_draw(int layer) {
    for (int i = 0; i < overlaylist_count; ++i)
        if (overlaylist[i].layer == layer) draw_entry(overlaylist[i]);
    trace("pitch = %d, xres = %d, yres = %d", src16pitch, xres, yres);
}

void hoverlabel_draw() {
    int n = static_cast<int>(std::strlen(hoverlabel));
    if (!n || xres < 512 || !backbuf) return;
    // Laid out as on a 640 x 480 screen and magnified by a whole number, so that the label
    // reads the same at every size: the 8 x 8 characters, the offset below the mouse, the
    // margins and the one-pixel outlines all grow by the scale.
    const int s = hoverlabel_scale();
    const int w = 8 * n * s; // the text's width
    int x = globalmx - w / 2;
    int y = globalmy + 10 * s;
    if (x < 8 * s) x = 8 * s;
    if (y < 8 * s) y = 8 * s;
    if (y > yres - 16 * s) y = yres - 16 * s;
    if (x > xres - w - 8 * s) x = xres - w - 8 * s;
    const std::uint16_t pink = pack_rgb(247, 89, 143);
    const draw_target frame = frame_target();
    text_draw_ink(frame, x, y, hoverlabel, pink, s);
    outline(frame, x - s, y - s, x + w + s - 1, y + 9 * s - 1, s, 0xFFFF);
    outline(frame, x - 2 * s, y - 2 * s, x + w + 2 * s - 1, y + 10 * s - 1, s, pink);
}

bool cursor_sprites_load() {
    cursor_sprites_free();
    cursorcount = spriteset_load("cursor.tsp", &cursorsprites);
    if (bitmode == 0 || bitmode == 1) spriteset_to_display(cursorsprites, cursorcount, bitmode);
    return cursorcount > 0;
}

void cursor_sprites_free() {
    spriteset_free(cursorsprites, cursorcount);
    cursorsprites = nullptr;
    cursorcount = 0;
}

void cursor_draw() {
    if (!drawcursor || !backbuf || cursornum < 0 || cursornum >= cursorcount) return;
    const sprite& s = cursorsprites[cursornum];
    blit_key(static_cast<const std::uint16_t*>(s.pixels), s.width, s.height, frame_target(),
             globalmx - s.width / 2, globalmy - s.height / 2, 0);
}
