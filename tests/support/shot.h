#pragma once
// A shot the game wrote (a PNG), read back as red, green, blue bytes for checks on what a
// player would see.
#include <cstdint>
#include <string>
#include <vector>

struct shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;

    // False when the file is missing or is no PNG.
    bool load(const std::string& path);
    const std::uint8_t* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    }
    // How many different colours the picture has.
    int colours() const;
    // Pixels of the box [x0, x1) x [y0, y1), clipped to the picture, for which
    // pick(red, green, blue) holds.
    template <typename F> int count(int x0, int y0, int x1, int y1, F&& pick) const {
        int n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < h; ++y)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < w; ++x) {
                const std::uint8_t* p = at(x, y);
                n += pick(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};
