#include "flow/frame_overlays.h"

#include "app/messages.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/render/display.h"
#include "engine/render/draw2d.h"
#include "engine/render/text.h"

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
    if (!backbuf) return;
    if (!e.pixels) {
        text_draw_ink(e.x, e.y, "X", pack_rgb(255, 255, 0), backbuf, src16pitch);
        return;
    }
    // A negative position skips leading source columns or rows; the frame cuts the rest.
    int sx = e.x < 0 ? -e.x : 0;
    int sy = e.y < 0 ? -e.y : 0;
    int w = e.width - sx;
    int h = e.height - sy;
    int dx = e.x + sx, dy = e.y + sy;
    if (dx + w > xres) w = xres - dx;
    if (dy + h > yres) h = yres - dy;
    if (w <= 0 || h <= 0) return;
    rect_copy(dx, dy, sx, sy, w, h, src16pitch, e.width, backbuf, e.pixels);
}

void draw_layer0() {
    overlaylist_draw(0);
}

// The outline of a rectangle: top and bottom rows, left and right columns, inside the frame.
void outline(int x0, int y0, int x1, int y1, std::uint16_t c) {
    auto put = [&](int x, int y) {
        if (x >= 0 && x < xres && y >= 0 && y < yres) backbuf[y * src16pitch + x] = c;
    };
    for (int x = x0; x <= x1; ++x) {
        put(x, y0);
        put(x, y1);
    }
    for (int y = y0 + 1; y < y1; ++y) {
        put(x0, y);
        put(x1, y);
    }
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
    int x = globalmx - 4 * n;
    int y = globalmy + 10;
    if (x < 8) x = 8;
    if (y < 8) y = 8;
    if (y > yres - 16) y = yres - 16;
    if (x > xres - 8 * n - 8) x = xres - 8 * n - 8;
    std::uint16_t pink = pack_rgb(247, 89, 143);
    text_draw_ink(x, y, hoverlabel, pink, backbuf, src16pitch);
    outline(x - 1, y - 1, x + 8 * n, y + 8, 0xFFFF);
    outline(x - 2, y - 2, x + 8 * n + 1, y + 9, pink);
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
    blit_key(static_cast<const std::uint16_t*>(s.pixels), backbuf, globalmx - s.width / 2,
             globalmy - s.height / 2, s.width, s.height, xres, yres, src16pitch, 0);
}
