#pragma once
// Screenshots: a 16-bit frame (5-5-5 or 5-6-5) written as an 8-bit RGB PNG file.
#include <cstdint>

bool png_write_frame16(const char* path, const std::uint16_t* pixels, int width, int height,
                       int pitch, int layout);
// Reads an 8-bit RGB or RGBA PNG (tests compare shots against reference pictures).
bool png_read_rgb(const char* path, int* width, int* height, std::uint8_t** rgb);
