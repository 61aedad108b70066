#pragma once
// Picture writers: targa (24 and 32 bits, either origin) and 8-bit run-length PCX with its
// palette. Pictures are given as the engine holds them: blue, green, red, top row first.
#include <cstdint>
#include <string>
#include <vector>

// bits 24 or 32 (the fourth byte of a 32-bit pixel is written as 255); top_left chooses the
// origin (descriptor 0x20), else rows go bottom row first.
std::vector<uint8_t> tga_write(const uint8_t* bgr, int width, int height, int bits, bool top_left);
bool tga_write_file(const std::string& path, const uint8_t* bgr, int width, int height,
                    int bits = 24, bool top_left = false);

struct pcx_options {
    int bytes_per_line = 0; // 0: the width rounded up to even
    int gap = 0;            // bytes (not 12) between the image data and the palette marker
};
// indexed: width x height palette indices; palette_rgb: 256 entries of red, green, blue.
std::vector<uint8_t> pcx_write(const uint8_t* indexed, int width, int height,
                               const uint8_t* palette_rgb, const pcx_options& opt = {});
bool pcx_write_file(const std::string& path, const uint8_t* indexed, int width, int height,
                    const uint8_t* palette_rgb, const pcx_options& opt = {});
