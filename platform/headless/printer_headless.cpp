/*
 * Stands in for a printer by writing the page as a PNG file. The page is coded wholly in memory by
 * print_bitmap_png, through libpng callbacks that append to a vector, and print then writes the
 * bytes to the path given to headless_printer. An empty path means that no printer is found.
 */
#include "platform/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <string>

// Rounds a row of 3-byte pixels up to a multiple of 4: width 5 needs 15 bytes and gets 16, width 4
// stays at 12.
int print_row_stride(int width) {
    return (width * 3 + 3) & ~3;
}

namespace {

void png_append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Passed in place of null, for which libpng would use its own flush on a stdio file.
void png_no_flush(png_structp) {}

struct headless_printer_service final : printer_service {
    std::string out;
    printer_state find() override {
        return out.empty() ? printer_state::none : printer_state::ready;
    }
    bool print(const print_bitmap& page, const char* title, std::string& error) override {
        (void)title;
        // Coding comes before opening, so a page that fails leaves an existing file alone.
        std::vector<std::uint8_t> png;
        if (!print_bitmap_png(page, png)) {
            error = "the picture cannot be coded as PNG";
            return false;
        }
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (!f) {
            error = out + ": " + std::strerror(errno);
            return false;
        }
        bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        // fclose stands first so that it runs even after a short write; it also reports errors
        // from flushing buffered data.
        ok = std::fclose(f) == 0 && ok;
        if (!ok) error = out + ": " + std::strerror(errno);
        return ok;
    }
};

} // namespace

bool print_bitmap_png(const print_bitmap& page, std::vector<std::uint8_t>& out) {
    out.clear();
    const int stride = print_row_stride(page.width);
    // The width is tested before the stride is cast, as a negative one would become a huge size.
    if (page.width <= 0 || page.height <= 0 ||
        page.rows.size() < static_cast<std::size_t>(stride) * page.height)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width) * 3);
    // Errors in the libpng calls below jump back here, and the half-written output is dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, png_append, png_no_flush);
    png_set_IHDR(png, info, page.width, page.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) {
        // Bottom-up blue, green, red rows become top-down red, green, blue.
        const std::uint8_t* src =
            &page.rows[static_cast<std::size_t>(page.height - 1 - y) * stride];
        for (int x = 0; x < page.width; ++x) {
            row[x * 3 + 0] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3 + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

printer_service* headless_printer(const char* out) {
    static headless_printer_service service;
    service.out = out ? out : "";
    return &service;
}
