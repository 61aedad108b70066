/*
 * Turns packed 16-bit frames into RGB PNG files and loads PNG files back as packed RGB bytes, both
 * through libpng. The writer widens one row at a time and streams it out, so it needs a single row
 * of memory; the reader decodes the whole picture into one block. Both report failure by returning
 * false.
 */
#include "app/png.h"

#include "app/files.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Expands a 5- or 6-bit channel to 8 bits by repeating its top bits.
inline std::uint8_t expand5(int v) {
    // Repeating the top bits keeps full scale: 31 gives 248 | 7 = 255, where the shift alone would
    // stop at 248.
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
inline std::uint8_t expand6(int v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

} // namespace

// The pitch counts pixels, not bytes. Layout 1 means 5-6-5; every other value is taken as 5-5-5.
bool png_write_frame16(const char* path, const std::uint16_t* pixels, int width, int height,
                       int pitch, int layout) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::FILE* f = file_open(path, "wb");
    if (!f) return false;
    // The row buffer lives outside the stretch libpng may jump out of (a write error while
    // the rows go out), so that the jump skips no destructor and the buffer is freed.
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in a later libpng call jumps back here, so this branch cleans up for those as well
    // as for a failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* src = pixels + static_cast<long>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            int p = src[x];
            std::uint8_t* d = &row[static_cast<size_t>(x) * 3];
            if (layout == 1) {
                d[0] = expand5((p >> 11) & 31);
                d[1] = expand6((p >> 5) & 63);
            } else {
                d[0] = expand5((p >> 10) & 31);
                d[1] = expand5((p >> 5) & 31);
            }
            d[2] = expand5(p & 31);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show only here.
    return std::fclose(f) == 0;
}

bool png_read_rgb(const char* path, int* width, int* height, std::uint8_t** rgb) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path_native(path).c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    size_t size = PNG_IMAGE_SIZE(image);
    // On success the caller owns this block and releases it with std::free.
    auto* buf = static_cast<std::uint8_t*>(std::malloc(size));
    if (!buf || !png_image_finish_read(&image, nullptr, buf, 0, nullptr)) {
        std::free(buf);
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    *rgb = buf;
    return true;
}
