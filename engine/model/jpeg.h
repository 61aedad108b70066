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
// The number of colour components of the JPEG stream at byte offset of the file, from its
// header; 0 when the file cannot be opened or its header does not read as a JPEG's. Never
// ends the program, so a caller can refuse a damaged file before reading it.
int jpeg_components(const char* path, int offset);

// The largest picture the reader accepts, in pixels. Nothing the game shows is larger than
// its largest screen (1280 x 1024): scrapbook pages are cut from the frame, textures are at
// most 256 x 256 and a face photograph ends up as 64 x 64. Four million pixels leave room for
// a scanned or photographed face; a bigger header is refused before libjpeg sets up its
// buffers, which for a progressive file hold the whole picture again.
constexpr long long jpeg_max_pixels = 2048LL * 2048LL;
