#pragma once
// Sprite sets (.tsp): u32 count, u32 absolute offsets, then per sprite u32 width, u32 height
// and width x height blue, green, red pixels, top row first. Little-endian.
#include <cstdint>
#include <string>
#include <vector>

struct tsp_sprite {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr; // width * height * 3
};

std::vector<std::uint8_t> tsp_write(const std::vector<tsp_sprite>& sprites);
void tsp_write_file(const std::string& path, const std::vector<tsp_sprite>& sprites);
