#pragma once
// What the main loop draws over the scene each frame, owned by the screen framework: the
// overlay sprite list (layer 0 under, layer 1 over the 3D scene), the hover label and the
// software cursor from cursor.tsp.

void overlaylist_clear();
void overlaylist_draw(int layer);
void hoverlabel_draw();
bool cursor_sprites_load();
void cursor_sprites_free();
void cursor_draw();
