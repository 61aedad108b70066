/*
 * Decodes a PNG into packed rgb bytes and counts its distinct colours.
 */
#include "tests/support/shot.h"

#include "app/png.h"

#include <cstdlib>
#include <set>

bool shot::load(const std::string& path) {
    std::uint8_t* p = nullptr;
    if (!png_read_rgb(path.c_str(), &w, &h, &p)) return false;
    // Widening w first keeps the size product out of int overflow.
    rgb.assign(p, p + static_cast<std::size_t>(w) * h * 3);
    std::free(p);
    return true;
}

int shot::colours() const {
    std::set<int> c;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        c.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return static_cast<int>(c.size());
}
