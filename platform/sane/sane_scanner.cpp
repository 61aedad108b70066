// The scanner on SANE: open the device, ask for 8-bit colour at 75 dots per inch, read one
// picture to its end and hand it over as bottom-up blue-green-red rows.
#include "platform/scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <string>

namespace {

// The number of the option called name, or -1. Looked up afresh every time, because setting
// one option may reload the others.
int find_option(SANE_Handle h, const char* name) {
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_SETTABLE(d->cap) &&
            SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
    return -1;
}

// Sets an option when the device has it; a device without it scans as it is.
void set_string(SANE_Handle h, const char* name, const char* value) {
    const int i = find_option(h, name);
    if (i < 0) return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (d->type != SANE_TYPE_STRING) return;
    std::string buf(value);
    buf.resize(static_cast<std::size_t>(d->size) > buf.size() + 1
                   ? static_cast<std::size_t>(d->size)
                   : buf.size() + 1);
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, buf.data(), nullptr);
}

void set_number(SANE_Handle h, const char* name, double value) {
    const int i = find_option(h, name);
    if (i < 0) return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    SANE_Word w;
    if (d->type == SANE_TYPE_FIXED)
        w = SANE_FIX(value);
    else if (d->type == SANE_TYPE_INT)
        w = static_cast<SANE_Word>(value);
    else
        return;
    if (d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return; // a vector option
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
}

// Reads the started frame to its end. Colour comes as RGB triples, grey as one byte a pixel.
bool read_frame(SANE_Handle h, scan_picture& out) {
    SANE_Parameters p;
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) return false;
    const bool rgb = p.format == SANE_FRAME_RGB;
    if ((!rgb && p.format != SANE_FRAME_GRAY) || p.depth != 8 || !p.last_frame) return false;
    if (p.pixels_per_line <= 0 || p.bytes_per_line < p.pixels_per_line * (rgb ? 3 : 1))
        return false;
    std::vector<std::uint8_t> raw;
    SANE_Byte buf[32768];
    for (;;) {
        SANE_Int n = 0;
        const SANE_Status st = sane_read(h, buf, sizeof buf, &n);
        if (st == SANE_STATUS_EOF) break;
        if (st != SANE_STATUS_GOOD) return false; // cancelled, jammed, out of paper ...
        raw.insert(raw.end(), buf, buf + n);
    }
    const int width = p.pixels_per_line;
    const int height = static_cast<int>(raw.size() / static_cast<std::size_t>(p.bytes_per_line));
    if (height <= 0) return false;
    const int stride = scan_row_stride(width, 24);
    out.width = width;
    out.height = height;
    out.bits = 24;
    out.compressed = false;
    out.rows.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = raw.data() + static_cast<std::size_t>(y) * p.bytes_per_line;
        std::uint8_t* dst = out.rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x, dst += 3) {
            const std::uint8_t* s = rgb ? src + 3 * x : src + x;
            dst[0] = rgb ? s[2] : s[0];
            dst[1] = rgb ? s[1] : s[0];
            dst[2] = s[0];
        }
    }
    return true;
}

bool scan_device(const char* device, scan_picture& out) {
    std::string name = device ? device : "";
    if (name.empty()) {
        const SANE_Device** list = nullptr;
        if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !list[0])
            return false;
        name = list[0]->name;
    }
    SANE_Handle h = nullptr;
    if (sane_open(name.c_str(), &h) != SANE_STATUS_GOOD) return false;
    set_string(h, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR);
    set_number(h, SANE_NAME_BIT_DEPTH, 8);
    set_number(h, SANE_NAME_SCAN_RESOLUTION, 75.0);
    bool ok = false;
    if (sane_start(h) == SANE_STATUS_GOOD) ok = read_frame(h, out);
    sane_cancel(h);
    sane_close(h);
    if (!ok) out = {};
    return ok;
}

struct sane_scanner final : scanner_service {
    std::string device;
    bool scan(scan_picture& out) override {
        out = {};
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
        const bool ok = scan_device(device.c_str(), out);
        sane_exit();
        return ok;
    }
};

} // namespace

scanner_service* sane_scanner_create(const char* device) {
    static sane_scanner service;
    service.device = device ? device : "";
    return &service;
}
