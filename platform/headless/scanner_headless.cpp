/*
 * Stands in for a scanner by handing out a picture loaded earlier from a bitmap file.
 * headless_scan_answer_file reads and checks the file and stores the picture, and the next scan
 * moves it out, so each load serves one scan. Without a stored picture a scan fails and returns an
 * empty one.
 */
#include "platform/bytes.h"
#include "platform/scanner.h"

#include <cstdio>
#include <utility>

int scan_row_stride(int width, int bits) {
    // Rounds a row up to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    return (width * bits / 8 + 3) & ~3;
}

namespace {

bool answered = false;
scan_picture answer;

struct headless_scanner_service final : scanner_service {
    bool scan(scan_picture& out) override {
        out = {};
        if (!answered) return false;
        answered = false;
        out = std::move(answer);
        answer = {};
        return true;
    }
};

// A bitmap file: the 14-byte file header ("BM", size, reserved, offset of the rows), the
// 40-byte info header, then the rows from the offset.
bool read_bitmap_file(const char* path, scan_picture& pic) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    // 54 bytes cover both headers, so the fixed offsets read below are in range.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint32_t offset = le_u32(&data[10]);
    if (le_u32(&data[14]) != 40) return false;
    const auto width = static_cast<std::int32_t>(le_u32(&data[18]));
    const auto height = static_cast<std::int32_t>(le_u32(&data[22]));
    const int bits = le_u16(&data[28]);
    // Refuses negative heights, which mark top-down bitmaps. The upper limit also keeps width *
    // bits within an int.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const std::size_t size = static_cast<std::size_t>(scan_row_stride(width, bits)) * height;
    // The offset is tested first so that the subtraction cannot wrap.
    if (offset > data.size() || data.size() - offset < size) return false;
    pic.width = width;
    pic.height = height;
    pic.bits = bits;
    pic.compressed = le_u32(&data[30]) != 0;
    // Rows keep the file's order and padding.
    pic.rows.assign(data.begin() + offset, data.begin() + offset + static_cast<long>(size));
    return true;
}

} // namespace

scanner_service* headless_scanner() {
    static headless_scanner_service service;
    return &service;
}

bool headless_scan_answer_file(const char* path) {
    scan_picture pic;
    // A file that cannot be used leaves an earlier answer in place.
    if (!read_bitmap_file(path, pic)) return false;
    answer = std::move(pic);
    answered = true;
    return true;
}

void headless_scan_answer_none() {
    answered = false;
    answer = {};
}
