// Feeds arbitrary bytes to the costume file reader: the header of either form, its check
// against the costume scripts' lengths and the JPEG frame scan after a long header. Nothing
// may read out of bounds; a header that parses must write back as the same bytes, and a
// record the check passes must hold only choices, sizes and crops the game can wear.
#include "app/messages.h"
#include "fuzz/fuzz_entry.h"
#include "game/skater/look.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    message_hooks.fatal = throw_fatal;
    look_groups[look_leotard].count = 16;
    look_groups[look_skirt].count = 8;
    look_groups[look_boots].count = 6;
    try {
        costume_record r;
        const int used = costume_parse(data, size, &r);
        if (used == 0) {
            if (size >= costume_header_size) std::abort();
            return 0;
        }
        if (used != (r.face_width ? costume_header_size : costume_short_size)) std::abort();
        const std::vector<std::uint8_t> back = costume_header(r);
        if (back.size() != static_cast<std::size_t>(used) || std::memcmp(back.data(), data, used))
            std::abort();
        if (!costume_check(r)) {
            if (r.leotard < 0 || r.leotard >= 16 || r.skirt < 0 || r.skirt >= 8 || r.boots < 0 ||
                r.boots >= 6 || r.body < 0 || r.body > 3)
                std::abort();
            if (r.face_width &&
                (r.face_width <= 0 || r.face_height <= 0 || r.facerot < 0 || r.facerot > 359 ||
                 r.crop[0] >= r.crop[2] || r.crop[1] >= r.crop[3]))
                std::abort();
        }
        int w = -1, h = -1;
        if (r.face_width && costume_jpeg_size(data, size, &w, &h))
            if (w < 0 || w > 65535 || h < 0 || h > 65535) std::abort();
    } catch (const fatal_thrown&) {
        std::abort(); // reading a header is never fatal
    }
    return 0;
}
