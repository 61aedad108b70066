// The printer on CUPS: the default destination, asked which document formats it takes; the
// picture goes to it as one PNG page that fills the printable area of the default paper. The
// picture is first stretched to that area's shape, so the server's fit-to-page scaling neither
// leaves margins nor turns the page.
#include "platform/printer.h"

#include <cups/cups.h>

#include <cstring>

namespace {

// One colour byte at x of a row, blended between neighbours at position p (in 1/65536).
std::uint8_t blend(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t f) {
    return static_cast<std::uint8_t>((*a * (65536u - f) + *b * f + 32768u) >> 16);
}

// The source position of pixel j of m along n pixels, the ends on the ends, in 1/65536.
std::uint64_t position(int j, int m, int n) {
    if (m <= 1 || n <= 1) return 0;
    return (static_cast<std::uint64_t>(j) * (n - 1) << 16) / (m - 1);
}

// The picture stretched linearly to width x height.
print_bitmap stretched(const print_bitmap& src, int width, int height) {
    print_bitmap out;
    out.width = width;
    out.height = height;
    const int ss = print_row_stride(src.width);
    const int ds = print_row_stride(width);
    out.rows.assign(static_cast<std::size_t>(ds) * height, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint64_t py = position(y, height, src.height);
        const int y0 = static_cast<int>(py >> 16);
        const int y1 = y0 + 1 < src.height ? y0 + 1 : y0;
        const auto fy = static_cast<std::uint32_t>(py & 0xffff);
        const std::uint8_t* r0 = &src.rows[static_cast<std::size_t>(y0) * ss];
        const std::uint8_t* r1 = &src.rows[static_cast<std::size_t>(y1) * ss];
        std::uint8_t* d = &out.rows[static_cast<std::size_t>(y) * ds];
        for (int x = 0; x < width; ++x) {
            const std::uint64_t px = position(x, width, src.width);
            const int x0 = static_cast<int>(px >> 16);
            const int x1 = x0 + 1 < src.width ? x0 + 1 : x0;
            const auto fx = static_cast<std::uint32_t>(px & 0xffff);
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t top = blend(r0 + x0 * 3 + c, r0 + x1 * 3 + c, fx);
                const std::uint8_t bottom = blend(r1 + x0 * 3 + c, r1 + x1 * 3 + c, fx);
                d[x * 3 + c] = blend(&top, &bottom, fy);
            }
        }
    }
    return out;
}

// Formats a page picture can be sent in: a PNG directly, or one the server's filters make
// from a PNG (raster formats), or any file it types itself.
bool takes_pictures(const char* format) {
    static const char* const formats[] = {"image/png", "image/pwg-raster",
                                          "image/urf", "application/octet-stream",
                                          "image/*",   "application/vnd.cups-raster"};
    for (const char* f : formats)
        if (std::strcmp(format, f) == 0) return true;
    return false;
}

struct cups_printer_service final : printer_service {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    const char* format = "image/png"; // what the page is sent as

    ~cups_printer_service() override { release(); }

    void release() {
        if (info) cupsFreeDestInfo(info);
        if (dest) cupsFreeDests(1, dest);
        info = nullptr;
        dest = nullptr;
    }

    printer_state find() override {
        release();
        dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) return printer_state::none;
        info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (!info) return printer_state::none; // the destination does not answer
        ipp_attribute_t* formats =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format");
        // A printer that does not say what it takes is tried with the picture.
        format = "image/png";
        if (!formats) return printer_state::ready;
        bool pictures = false;
        bool png = false;
        for (int i = 0, n = ippGetCount(formats); i < n; ++i) {
            const char* f = ippGetString(formats, i, nullptr);
            if (!f) continue;
            pictures = pictures || takes_pictures(f);
            png = png || std::strcmp(f, "image/png") == 0;
        }
        // Without PNG among the formats the server's filters are left to type the file.
        if (!png) format = CUPS_FORMAT_AUTO;
        return pictures ? printer_state::ready : printer_state::no_bitmaps;
    }

    bool print(const print_bitmap& page, const char* title, std::string& error) override {
        if (!dest || !info) {
            error = "no printer";
            return false;
        }
        // The printable area of the default paper (hundredths of a millimetre): the picture
        // takes its shape, its longer side keeping the picture's longer side.
        cups_size_t size;
        print_bitmap shaped;
        const print_bitmap* sent = &page;
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size)) {
            const double w = size.width - size.left - size.right;
            const double h = size.length - size.top - size.bottom;
            const int longest = page.width > page.height ? page.width : page.height;
            if (w > 0 && h > 0) {
                const int sw = w >= h ? longest : static_cast<int>(longest * w / h + 0.5);
                const int sh = w >= h ? static_cast<int>(longest * h / w + 0.5) : longest;
                shaped = stretched(page, sw > 0 ? sw : 1, sh > 0 ? sh : 1);
                sent = &shaped;
            }
        }
        std::vector<std::uint8_t> png;
        if (!print_bitmap_png(*sent, png)) {
            error = "the picture cannot be coded as PNG";
            return false;
        }
        cups_option_t* options = nullptr;
        int count = cupsAddOption("fit-to-page", "true", 0, &options);
        count = cupsAddOption("copies", "1", count, &options);
        count = cupsAddOption("orientation-requested", "3", count, &options); // as it is
        int job = 0;
        ipp_status_t status =
            cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title, count, options);
        bool ok = status <= IPP_STATUS_OK_EVENTS_COMPLETE && job > 0;
        if (ok) {
            ok = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, "photo.png", format,
                                       count, options, 1) == HTTP_STATUS_CONTINUE;
            if (ok)
                ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT,
                                          reinterpret_cast<const char*>(png.data()),
                                          png.size()) == HTTP_STATUS_CONTINUE;
            // The document is closed on every path, so the job does not wait for more.
            const ipp_status_t done = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
            ok = ok && done <= IPP_STATUS_OK_EVENTS_COMPLETE;
            if (!ok) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
        }
        if (!ok) error = cupsLastErrorString();
        cupsFreeOptions(count, options);
        return ok;
    }
};

} // namespace

printer_service* cups_printer_create() {
    static cups_printer_service service;
    return &service;
}
