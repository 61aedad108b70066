#pragma once
// JPEG photos in and out of memory through libjpeg. Pictures here are rows of 3-byte pixels
// in red, green, blue order without gaps.
#include <cstdint>

// Writes prefixlen prefix bytes (none when prefix is null) and then the JPEG stream.
// A file that cannot be created ends the program.
void jpeg_write(const char* path, int quality, const uint8_t* rgb, int width, int height,
                int prefixlen, const uint8_t* prefix);

// Reads the JPEG stream that starts at byte offset of the file. Returns a new picture
// (mem_free it), or null when the file cannot be opened. A picture that is not of three
// components gives a zero-filled picture of its size.
uint8_t* jpeg_read(const char* path, int offset, int* width, int* height);

// The largest picture the reader accepts, in pixels: anything bigger is a damaged header.
constexpr long long jpeg_max_pixels = 8192LL * 8192LL;
