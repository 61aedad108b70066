#pragma once
// Getting a scrapbook page out of the game: copied as an e-mail photo into the installation's
// export folder, or printed on the default printer.
#include <cstdint>
#include <vector>

// Copies the page (a file name in the current directory, "scrapbook") to export%03d.jpg,
// numbered by its index in the book, in the installation's data/export folder, replacing an
// earlier export of the same page. When that folder is this run's own data set, the copy goes
// to the user folder's export/ instead (the data set is only read). Without an installation
// path nothing is copied or shown. Tells the player where the file now is; false when nothing
// was exported.
bool photo_export(const char* page, int index);

// Prints the page (a file name in the current directory) centred on a white 640 x 480 canvas,
// turned upright onto a portrait sheet when the print format is 0.
void photo_print(const char* page);

// Prints a 24-bit picture (blue, green, red, top row first, rows packed) on the default
// printer, stretched to the 1,280 x 960 print bitmap.
void print_picture(const std::uint8_t* picture, int width, int height);

// The steps, for the tests. The canvas: 640 x 480 white with the picture centred and clipped,
// turned into 480 x 640 (its pixel (480 - 1 - y, x) is the old (x, y)) when format is 0.
constexpr int photo_canvas_width = 640;
constexpr int photo_canvas_height = 480;
std::vector<std::uint8_t> photo_canvas(const std::uint8_t* picture, int width, int height,
                                       int format, int* canvas_width, int* canvas_height);
// The picture resampled to dst_width x dst_height, top row first: rows first, then columns,
// each new pixel the linear blend of the two nearest source pixels, the first and the last
// pixels of a row (or column) on the first and the last.
constexpr int print_width = 1280;
constexpr int print_height = 960;
std::vector<std::uint8_t> print_resample(const std::uint8_t* picture, int width, int height,
                                         int dst_width, int dst_height);
