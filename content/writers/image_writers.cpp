/*
 * Builds TGA and PCX files in memory, header first and then the rows, and passes the bytes to
 * model_save. Pixel buffers come without a length, so they must really hold width x height pixels.
 */
#include "content/writers/image_writers.h"

#include "content/writers/model_save.h"
#include "platform/bytes.h"

// The source has three bytes per pixel even when bits is 32.
std::vector<uint8_t> tga_write(const uint8_t* bgr, int width, int height, int bits, bool top_left) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    store_le_u16(&out[12], uint16_t(width));
    store_le_u16(&out[14], uint16_t(height));
    out[16] = uint8_t(bits);
    // The low bits give the number of alpha bits per pixel, 8 or none.
    out[17] = uint8_t((top_left ? 0x20 : 0) | (bits == 32 ? 8 : 0));
    for (int r = 0; r < height; ++r) {
        // For a height of 4 with bottom-left origin, the first row written is source row 3.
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
    // A width of 5 gives 6 bytes per line, a width of 4 stays 4.
    int bpl = opt.bytes_per_line > 0 ? opt.bytes_per_line : (width + 1) & ~1;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10; // manufacturer
    out[1] = 5;  // version
    out[2] = 1;  // run-length encoding
    out[3] = 8;  // bits per pixel
    // The header stores the last column and row, hence one less than the size.
    store_le_u16(&out[8], uint16_t(width - 1));
    store_le_u16(&out[10], uint16_t(height - 1));
    store_le_u16(&out[12], 72); // resolution
    store_le_u16(&out[14], 72);
    out[65] = 1; // colour planes
    store_le_u16(&out[66], uint16_t(bpl));
    store_le_u16(&out[68], 1); // colour palette
    std::vector<uint8_t> line(static_cast<size_t>(bpl));
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < bpl; ++x)
            line[static_cast<size_t>(x)] =
                x < width ? indexed[static_cast<size_t>(r) * width + x] : 0;
        int x = 0;
        while (x < bpl) {
            int run = 1;
            // Runs stop at the end of the line and at 63, since the count shares its byte with the
            // marker: 192 + 63 = 255.
            while (x + run < bpl && run < 63 &&
                   line[static_cast<size_t>(x + run)] == line[static_cast<size_t>(x)])
                ++run;
            uint8_t v = line[static_cast<size_t>(x)];
            // A lone byte from 192 up would be read as a count, so it is written as a run of one:
            // 200 becomes 193, 200. Five 7s become 197, 7.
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
    // Readers find the palette by this marker, 769 bytes before the end of the file, so nothing
    // may follow the 768 colour bytes.
    out.push_back(12);
    out.insert(out.end(), palette_rgb, palette_rgb + 768);
    return out;
}

bool pcx_write_file(const std::string& path, const uint8_t* indexed, int width, int height,
                    const uint8_t* palette_rgb, const pcx_options& opt) {
    return model_save(path, pcx_write(indexed, width, height, palette_rgb, opt));
}
