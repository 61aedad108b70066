// The printer on CUPS: the default destination, asked which document formats it takes; the
// picture goes to it as one PNG page, scaled to fit the printable area.
#include "platform/printer.h"

#include <cups/cups.h>

#include <cstring>

namespace {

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
        std::vector<std::uint8_t> png;
        if (!print_bitmap_png(page, png)) {
            error = "the picture cannot be coded as PNG";
            return false;
        }
        cups_option_t* options = nullptr;
        int count = cupsAddOption("fit-to-page", "true", 0, &options);
        count = cupsAddOption("copies", "1", count, &options);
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
