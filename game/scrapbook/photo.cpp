/*
 * Gets a scrapbook page out of the game in two independent ways. Export copies the file's bytes
 * unchanged, choosing the destination by comparing the installation's data folder with the data
 * root of this run. Printing decodes the page, centres it on a white canvas, optionally turns it,
 * stretches it to the print size in two one-dimensional passes and flips the rows for the printer.
 * Pixels stay three packed bytes throughout, and the page name must still resolve in the current
 * directory when either path starts.
 */
#include "game/scrapbook/photo.h"

#include "app/config.h"
#include "app/files.h"
#include "app/install_path.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/sound_ids.h"
#include "engine/model/image.h"
#include "media/sfx.h"
#include "platform/platform.h"
#include "platform/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder as a comparable path: absolute, the links resolved as far as it exists.
fs::path folder_key(const std::string& dir) {
    // Trailing slashes go first, so "/x/data/" and "/x/data" give the same key; a lone "/" is
    // kept.
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(d, ec), ec);
    // If the path cannot be resolved, the key is only tidied as text, and links in it are not
    // followed.
    return ec ? fs::path(d).lexically_normal() : p;
}

// One pass of the resampling along one axis: count lines of n source pixels (stride
// between neighbours step, between lines line) to m pixels each.
void blend_line(const std::uint8_t* src, int n, int src_step, std::uint8_t* dst, int m,
                int dst_step) {
    for (int j = 0; j < m; ++j) {
        // Position j * (n - 1) / (m - 1) in exact fractions of m - 1.
        const long long span = m > 1 ? m - 1 : 1;
        // With n = 3 and m = 5, span is 4 and j = 1 gives pos 2: i = 0, r = 2, an even mix of
        // pixels 0 and 1. j = 4 gives pos 8: i = 2, r = 0, exactly the last pixel. A single output
        // pixel takes the first source pixel.
        const long long pos = m > 1 ? static_cast<long long>(j) * (n - 1) : 0;
        const int i = static_cast<int>(pos / span);
        const long long r = pos % span;
        const std::uint8_t* a = src + static_cast<std::ptrdiff_t>(i) * src_step;
        // The last source pixel has no neighbour, so it is blended with itself instead of reading
        // past the line.
        const std::uint8_t* b = i + 1 < n ? a + src_step : a;
        std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(j) * dst_step;
        // Adding span / 2 before the division rounds to nearest instead of down.
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<std::uint8_t>((a[c] * (span - r) + b[c] * r + span / 2) / span);
    }
}

} // namespace

bool photo_export(const char* page, int index) {
    const std::string install = install_path_read(config_home(), setup_keys_current());
    if (install.empty()) return false;
    char name[32];
    std::snprintf(name, sizeof name, "export%03d.jpg", index);
    const std::string data = (install == "/" ? "" : install) + "/data";

    // Read before the directory scope below is entered, because page is relative to the directory
    // the caller set.
    std::string bytes;
    if (!file_read_whole(page, bytes)) {
        warn("cannot export the photo %s: %s", page, std::strerror(errno));
        return false;
    }
    std::string folder;
    bool ok = false;
    if (folder_key(data) == folder_key(data_root())) {
        // This run's own data set: the player's copy goes to the user folder's export/.
        dir_scope top("");
        const std::string rel = std::string("export/") + name;
        ok = file_write_atomic(rel.c_str(), bytes.data(), bytes.size());
        // The player is shown the folder the file layer really writes to, not the relative name.
        folder = fs::path(file_write_path(rel.c_str())).parent_path().string();
    } else {
        folder = data + "/export";
        const std::string dest = folder + "/" + name;
        ok = file_write_atomic(dest.c_str(), bytes.data(), bytes.size());
    }
    // Only a copy that is there is announced.
    if (ok)
        notify("Email Saved", "The portrait %s has been saved to\n %s directory.", name,
               folder.c_str());
    return ok;
}

std::vector<std::uint8_t> photo_canvas(const std::uint8_t* picture, int width, int height,
                                       int format, int* canvas_width, int* canvas_height) {
    constexpr int cw = photo_canvas_width;
    constexpr int ch = photo_canvas_height;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(cw) * ch * 3, 255);
    // A picture larger than the canvas gets a negative origin and loses both edges equally: width
    // 800 gives x0 = -80, so source columns 0 to 79 and 720 to 799 are skipped.
    const int x0 = cw / 2 - width / 2;
    const int y0 = ch / 2 - height / 2;
    for (int y = 0; y < height; ++y) {
        const int cy = y0 + y;
        if (cy < 0 || cy >= ch) continue;
        for (int x = 0; x < width; ++x) {
            const int cx = x0 + x;
            if (cx < 0 || cx >= cw) continue;
            std::memcpy(&canvas[(static_cast<std::size_t>(cy) * cw + cx) * 3],
                        &picture[(static_cast<std::size_t>(y) * width + x) * 3], 3);
        }
    }
    *canvas_width = cw;
    *canvas_height = ch;
    if (format != 0) return canvas;
    // A quarter turn onto a portrait sheet: 480 wide, 640 high.
    std::vector<std::uint8_t> turned(canvas.size());
    // The turn is clockwise: the top left pixel (0, 0) lands in row 0, column 479, the top right
    // corner.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            std::memcpy(&turned[(static_cast<std::size_t>(x) * ch + (ch - 1 - y)) * 3],
                        &canvas[(static_cast<std::size_t>(y) * cw + x) * 3], 3);
    *canvas_width = ch;
    *canvas_height = cw;
    return turned;
}

std::vector<std::uint8_t> print_resample(const std::uint8_t* picture, int width, int height,
                                         int dst_width, int dst_height) {
    // Every row to the new width, then every column to the new height.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(dst_width) * height * 3);
    for (int y = 0; y < height; ++y)
        blend_line(picture + static_cast<std::size_t>(y) * width * 3, width, 3,
                   &rows[static_cast<std::size_t>(y) * dst_width * 3], dst_width, 3);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(dst_width) * dst_height * 3);
    // A column is a line whose neighbours lie one whole row, dst_width * 3 bytes, apart.
    for (int x = 0; x < dst_width; ++x)
        blend_line(&rows[static_cast<std::size_t>(x) * 3], height, dst_width * 3,
                   &out[static_cast<std::size_t>(x) * 3], dst_height, dst_width * 3);
    return out;
}

void print_picture(const std::uint8_t* picture, int width, int height) {
    printer_service* printer = plat().printer;
    if (!printer || width <= 0 || height <= 0) return;
    const printer_state state = printer->find();
    if (state == printer_state::none) return;
    // Played before the bitmap check, so it is also heard when the error notice follows.
    sfx_play(snd_printer);
    if (state == printer_state::no_bitmaps) {
        notify("Error", "Printer cannot print bitmaps");
        return;
    }
    const std::vector<std::uint8_t> top_down =
        print_resample(picture, width, height, print_width, print_height);
    // The print bitmap keeps its rows bottom-up.
    print_bitmap page;
    page.width = print_width;
    page.height = print_height;
    const int stride = print_row_stride(print_width);
    // The rows are zeroed first, so any padding between the pixel bytes and the stride is defined.
    page.rows.assign(static_cast<std::size_t>(stride) * print_height, 0);
    for (int y = 0; y < print_height; ++y)
        std::memcpy(&page.rows[static_cast<std::size_t>(print_height - 1 - y) * stride],
                    &top_down[static_cast<std::size_t>(y) * print_width * 3], print_width * 3);
    std::string error;
    if (!printer->print(page, "Rinkside photo", error)) {
        // A refused job is the print system's trouble, not the game's: say so and play on.
        warn("the photo could not be printed: %s", error.c_str());
        notify("Error", "ouch");
    }
}

void photo_print(const char* page) {
    int w = 0;
    int h = 0;
    std::uint8_t* picture = image_load(page, &w, &h);
    if (!picture) return; // the loader has said why
    int cw = 0;
    int ch = 0;
    const std::vector<std::uint8_t> canvas = photo_canvas(picture, w, h, printformat, &cw, &ch);
    // The canvas holds its own copy of the pixels, so the loaded picture can be released before
    // printing.
    mem_free(picture);
    // cw and ch are the sizes after any turn, 480 x 640 for format 0, and must match the canvas
    // layout.
    print_picture(canvas.data(), cw, ch);
}
