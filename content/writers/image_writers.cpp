#include "content/writers/image_writers.h"

#include "content/writers/model_save.h"

std::vector<uint8_t> tga_write(const uint8_t* bgr, int width, int height, int bits, bool top_left) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = uint8_t(bits);
    out[17] = uint8_t((top_left ? 0x20 : 0) | (bits == 32 ? 8 : 0));
    for (int r = 0; r < height; ++r) {
        int src = top_left ? r : height - 1 - r;
        const uint8_t* p = bgr + static_cast<size_t>(src) * width * 3;
        for (int x = 0; x < width; ++x, p += 3) {
            out.insert(out.end(), p, p + 3);
            if (bits == 32) out.push_back(255);
        }
    }
    return out;
}

bool tga_write_file(const std::string& path, const uint8_t* bgr, int width, int height, int bits,
                    bool top_left) {
    return model_save(path, tga_write(bgr, width, height, bits, top_left));
}

std::vector<uint8_t> pcx_write(const uint8_t* indexed, int width, int height,
                               const uint8_t* palette_rgb, const pcx_options& opt) {
    int bpl = opt.bytes_per_line > 0 ? opt.bytes_per_line : (width + 1) & ~1;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10; // manufacturer
    out[1] = 5;  // version
    out[2] = 1;  // run-length encoding
    out[3] = 8;  // bits per pixel
    auto put16 = [&](int at, int v) {
        out[static_cast<size_t>(at)] = uint8_t(v);
        out[static_cast<size_t>(at) + 1] = uint8_t(v >> 8);
    };
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    out[65] = 1; // colour planes
    put16(66, bpl);
    put16(68, 1);
    std::vector<uint8_t> line(static_cast<size_t>(bpl));
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < bpl; ++x)
            line[static_cast<size_t>(x)] =
                x < width ? indexed[static_cast<size_t>(r) * width + x] : 0;
        int x = 0;
        while (x < bpl) {
            int run = 1;
            while (x + run < bpl && run < 63 &&
                   line[static_cast<size_t>(x + run)] == line[static_cast<size_t>(x)])
                ++run;
            uint8_t v = line[static_cast<size_t>(x)];
            if (run > 1 || v >= 192) {
                out.push_back(uint8_t(192 + run));
                out.push_back(v);
            } else {
                out.push_back(v);
            }
            x += run;
        }
    }
    for (int i = 0; i < opt.gap; ++i) out.push_back(0);
    out.push_back(12);
    out.insert(out.end(), palette_rgb, palette_rgb + 768);
    return out;
}

bool pcx_write_file(const std::string& path, const uint8_t* indexed, int width, int height,
                    const uint8_t* palette_rgb, const pcx_options& opt) {
    return model_save(path, pcx_write(indexed, width, height, palette_rgb, opt));
}
