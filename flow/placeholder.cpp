#include "flow/placeholder.h"

#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "engine/render/text.h"
#include "flow/frame_overlays.h"

#include <cstdio>
#include <cstring>

void placeholder_screen_update(int s) {
    display_beginframe();
    if (!backbuf) return;
    char text[64];
    std::snprintf(text, sizeof text, "state %d: %s", s, state_name(s));
    // At 8 pixels a character, 16 characters on a 640-pixel screen start at 256.
    int x = (xres - 8 * static_cast<int>(std::strlen(text))) / 2;
    text_draw_ink(frame_target(), x, yres / 2 - 4, text, pack_rgb(247, 89, 143));
}

void placeholder_init() {
    drawcursor = 1;
}
void placeholder_update() {
    placeholder_screen_update(curstate);
}
void placeholder_exit() {}

constexpr screen_ops placeholder_screen = {placeholder_init, placeholder_update, placeholder_exit};
