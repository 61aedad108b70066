#pragma once
// The 8 x 8 text font. Characters advance by 8 pixels, with no line breaks; every pixel is
// clipped to the target (the frame: frame_target()). Paper -1 gives white in 5-6-5.
#include "engine/render/display.h"

#include <cstdint>

// Draws every pixel of each cell: ink where the glyph has ink, paper elsewhere.
void text_draw(const draw_target& dst, int x, int y, const char* text, int ink, int paper);
// Draws only the ink pixels. With a scale above 1 every font pixel is a scale x scale block
// and characters advance by 8 x scale.
void text_draw_ink(const draw_target& dst, int x, int y, const char* text, int ink, int scale = 1);
// The 64 bytes (row after row, non-zero = ink) of a character code's cell.
const std::uint8_t* text_glyph(int code);
