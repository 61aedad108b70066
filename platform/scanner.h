#pragma once
// The scanner: one picture from the first scanner (or a named one), as a device-independent
// bitmap would hold it: bits per pixel, a compression flag, and the rows bottom-up, each row
// width x bytes-per-pixel rounded up to a multiple of 4, colour bytes blue, green, red. The real
// service talks to SANE (platform_sane); the headless twin answers what the replay set.
#include <cstdint>
#include <vector>

struct scan_picture {
    int width = 0;
    int height = 0;
    int bits = 24;           // bits per pixel
    bool compressed = false; // the caller takes only uncompressed pictures
    std::vector<std::uint8_t> rows;
};

// The stride of one bottom-up row of a picture: width x bits / 8 rounded up to 4 bytes.
int scan_row_stride(int width, int bits);

struct scanner_service {
    virtual ~scanner_service() = default;
    // Scans one picture in 24-bit colour. False, with out left empty, when there is no
    // device, the scan was cancelled or it failed.
    virtual bool scan(scan_picture& out) = 0;
};

// SANE (platform_sane): the device named by device (a SANE name such as "test:0"), or the
// first device SANE lists when device is empty or null.
scanner_service* sane_scanner_create(const char* device);

// The headless twin (platform). Without an answer it has no device.
scanner_service* headless_scanner();
// The replay's answer for the next scan: "scan FILE" (a 40-byte-header bitmap file, .bmp,
// delivered as its header says) ...
bool headless_scan_answer_file(const char* path);
// ... or "scan none".
void headless_scan_answer_none();
