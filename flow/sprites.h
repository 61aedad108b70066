#pragma once
// Sprite sets (.tsp): numbered lists of 24-bit pictures of any size, used for the mouse
// cursors and the bitmap fonts (glyph index = character code).
#include <cstdint>

struct sprite {
    int width;
    int height;
    void* pixels; // 24-bit blue, green, red after loading; 16-bit after a conversion
};

// Loads a set from the current directory. Returns N, or 0 when the file cannot be opened
// (then nothing is allocated). A damaged file (offsets or sizes past its end) is fatal.
int spriteset_load(const char* filename, sprite** out);
// Converts every sprite to the texture layout the material flags select (0x100 4-4-4-4,
// 0x200 1-5-5-5, 0x400 5-6-5, else 5-5-5), colour-keyed: pure black becomes transparent.
void spriteset_to_texture(sprite* set, int n, int mhflags);
// One picture into a caller's 16-bit block, same conversion, source kept.
void sprite_convert(const std::uint8_t* bgr, std::uint16_t* dst, int mhflags, int width,
                    int height);
// Converts every sprite to the display layout (1 = 5-6-5, 0 = 5-5-5) with no key adjustment;
// other layouts leave the set as it is.
void spriteset_to_display(sprite* set, int n, int layout);
void spriteset_free(sprite* set, int n);

// Draws text with a sprite font at (x, y) into 16-bit pixels: each character's glyph is
// copied keyed (0 transparent) and the pen advances by the glyph's width. Characters the
// set does not have are skipped. Returns the pen position after the text.
int spritefont_draw(const sprite* set, int n, int x, int y, const char* text, std::uint16_t* pixels,
                    int pitch, int clipw, int cliph);
