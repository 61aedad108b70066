#pragma once
// 2D drawing into 16-bit pictures (the frame or any other): keyed blits, the dimmed still
// of the pause, 24-bit to 16-bit conversion and the blend of 24-bit pictures.
#include "engine/render/display.h"

#include <cstdint>

// Copies a width x height picture (pitch = width) to (x, y) of dst: source pixels equal to key
// and positions outside dst are skipped.
void blit_key(const std::uint16_t* src, int width, int height, const draw_target& dst, int x, int y,
              std::uint16_t key);
// Replaces the xres x yres frame (backbuf, with its pitch; never more than the frame holds)
// with the still taken on the first paused frame, at half brightness. The still stays until
// dim_frame_free.
void dim_frame(std::uint16_t* pixels, int pitch);
void dim_frame_free();
// *picture (3-byte blue, green, red pixels) becomes a new 16-bit picture of the same size in
// layout (1 = 5-6-5, otherwise 5-5-5); the 24-bit block is freed.
void picture_to16(std::uint8_t** picture, int width, int height, int layout);
// Blends a width x height colour picture into a 24-bit destination at (x, y) through a 24-bit
// alpha picture (per byte: d += (s - d) * a / 255).
void blend24(const std::uint8_t* alpha, const std::uint8_t* colour, std::uint8_t* dst, int x, int y,
             int width, int height, int dstwidth);
