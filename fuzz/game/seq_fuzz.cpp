// Feeds arbitrary text to the program reader. Every input must either load or end with a
// fatal message (an exception here); nothing may read or write out of bounds, and a program
// that loaded must read back the same from the text it saves.
#include "app/config.h"
#include "app/messages.h"
#include "app/tunables/sound.h"
#include "fuzz/fuzz_entry.h"
#include "game/routine/program.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}

std::vector<int> moves_of_program() {
    std::vector<int> m;
    for (int i = 0; i < program.count; ++i) m.push_back(program.entries[i].seq);
    return m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    message_hooks.fatal = throw_fatal;
    tunecount = 20;
    tune = 10;
    try {
        int n = program_load_text(reinterpret_cast<const char*>(data), static_cast<int>(size));
        if (n != program.count || n < 1 || n > max_program_entries) std::abort();
        for (int i = 0; i < n; ++i)
            if (program.entries[i].repeat != (i + 1 < n ? 1 : -1)) std::abort();
        if (tune < 0 || tune >= tunecount) std::abort();
        const std::vector<int> moves = moves_of_program();
        const int custom = program.custom, music = tune;
        const std::string text = program_text();
        program_load_text(text.data(), static_cast<int>(text.size()));
        if (moves_of_program() != moves || program.custom != custom || tune != music) std::abort();
    } catch (const fatal_thrown&) {
    }
    return 0;
}
