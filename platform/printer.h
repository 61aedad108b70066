#pragma once
// The printer: one page with one picture on the system's default printer. The picture comes
// as a device-independent bitmap holds it: 24 bits per pixel, colour bytes blue, green, red,
// the rows bottom-up, each row width x 3 bytes rounded up to a multiple of 4. The real service
// prints through CUPS (platform_cups), fitted to the printable area; the headless twin writes
// the picture to a PNG file the run names.
#include <cstdint>
#include <string>
#include <vector>

struct print_bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows; // bottom-up, print_row_stride(width) bytes a row
};

// The stride of one bottom-up row: width x 3 rounded up to 4 bytes.
int print_row_stride(int width);

// What the default printer can do.
enum class printer_state : int {
    none = 0,       // no printer: nothing is printed
    no_bitmaps = 1, // a printer that takes no picture format
    ready = 2,
};

struct printer_service {
    virtual ~printer_service() = default;
    // Looks up the default printer.
    virtual printer_state find() = 0;
    // Prints the picture as one job of one page on the printer find found ready, fitted to
    // the printable area, under the job title. False, with the reason in error, when the job
    // could not be handed to the print system.
    virtual bool print(const print_bitmap& page, const char* title, std::string& error) = 0;
};

// The picture as an 8-bit RGB PNG file's bytes, top row first. False when it cannot be coded.
bool print_bitmap_png(const print_bitmap& page, std::vector<std::uint8_t>& png);

// CUPS (platform_cups): the default destination (CUPS_SERVER and the user's lpoptions choose
// it as for any CUPS program).
printer_service* cups_printer_create();

// The headless twin (platform): prints into the PNG file out (top row first); with no file
// (null or empty) there is no printer.
printer_service* headless_printer(const char* out);
