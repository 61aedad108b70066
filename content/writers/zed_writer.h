#pragma once
// Zed blocks (the program's LZ format, window bits 10), zed image files and animated
// texture movie files. The blocks are byte-identical to what the engine's compressor makes:
// at every position the longest match in the 1023-byte window, the oldest of equally long
// ones, a match only from 3 bytes on.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> zed_block_write(const uint8_t* data, int length);

// u32 width, u32 height, then one block of width * height * 3 BGR bytes.
std::vector<uint8_t> zed_image_write(const uint8_t* bgr, int width, int height);
bool zed_image_write_file(const std::string& path, const uint8_t* bgr, int width, int height);

// Movie file: nseq, mhflags, 0, width, height (u32 little-endian), then per frame a u32
// byte count and a block of width * height 16-bit little-endian pixels.
std::vector<uint8_t> movie_write(int mhflags, int width, int height,
                                 const std::vector<std::vector<uint16_t>>& frames);
bool movie_write_file(const std::string& path, int mhflags, int width, int height,
                      const std::vector<std::vector<uint16_t>>& frames);
