// Feeds arbitrary bytes to the sprite-set reader and both of its conversions. Every input
// must load or end with a fatal message (an exception here); nothing may read or write out
// of bounds.
#include "app/messages.h"
#include "flow/sprites.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_input_file.h"

#include <cstddef>
#include <cstdint>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    message_hooks.fatal = throw_fatal;
    fuzz_input_file in(".tsp", data, size);
    if (!in.written) return 0;
    try {
        sprite* set = nullptr;
        int n = spriteset_load(in.name.c_str(), &set);
        // Keep the work per input small: only modest sets are converted and drawn.
        if (n > 0 && n < 64) {
            spriteset_to_texture(set, n, size > 0 ? data[0] << 2 : 0);
            static std::uint16_t frame[64 * 32];
            spritefont_draw(set, n, -3, -2, "AZaz09 ", frame, 64, 64, 32);
        }
        spriteset_free(set, n);
    } catch (const fatal_thrown&) {
    }
    return 0;
}
