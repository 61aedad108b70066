// Feeds arbitrary text as lwsfiles.txt to the token reader and the catalogue's grammar
// (without loading scenes), then asks the slot, take-off and landing queries about what it
// built. Every input must either parse or end with a fatal message (an exception here);
// nothing may read or write out of bounds.
#include "app/messages.h"
#include "app/tokens.h"
#include "fuzz/fuzz_entry.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    message_hooks.fatal = throw_fatal;
    std::FILE* f = std::fopen("fuzz_lwsfiles.txt", "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        token_list list = token_list_read("fuzz_lwsfiles.txt");
        catalogue_parse(list.tokens, list.count);
        if (nmoves < 0 || nmoves > max_moves) std::abort();
        for (int n = 0; n < nmoves; ++n) {
            const move_record& m = moves[n];
            int first = move_of_slot(m.slot);
            if (first < 0 || first > n || moves[first].slot != m.slot) std::abort();
            if (move_blends(n) == move_is_takeoff(n)) std::abort();
            for (int a = 0; a < m.nalts; ++a)
                if (m.alts[a] < 0 || m.alts[a] >= nmoves) std::abort();
        }
        // Every move followed by something, landed three ways.
        program_set_count(0);
        for (int n = 0; n < nmoves; ++n) {
            program.entries[program.count++].seq = n;
            program.entries[program.count++].seq = n;
        }
        program_set_count(program.count);
        for (int value : {5, -5, -20})
            for (int i = 0; i < program.count; ++i) choose_landing(i, value);
    } catch (const fatal_thrown&) {
    }
    catalogue_free();
    return 0;
}
