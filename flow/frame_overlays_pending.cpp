// The overlay sprite list, the hover label and the sprite-set cursor come with the screen
// framework; until then no screen queues sprites, no label is shown and no cursor is drawn.
#include "flow/frame_overlays.h"

void overlaylist_clear() {}
void overlaylist_draw(int) {}
void hoverlabel_draw() {}
bool cursor_sprites_load() { return true; }
void cursor_sprites_free() {}
void cursor_draw() {}
