#pragma once
// The 8 x 8 text font. Characters advance by 8 pixels, with no line breaks; every pixel is
// clipped to the frame (0 <= x < xres, 0 <= y < yres). Paper -1 gives white in 5-6-5.
#include <cstdint>

// Draws every pixel of each cell: ink where the glyph has ink, paper elsewhere.
void text_draw(int x, int y, const char* text, std::uint16_t* pixels, int ink, int paper,
               int pitch);
// Draws only the ink pixels.
void text_draw_ink(int x, int y, const char* text, int ink, std::uint16_t* pixels, int pitch);
// The 64 bytes (row after row, non-zero = ink) of a character code's cell.
const std::uint8_t* text_glyph(int code);
