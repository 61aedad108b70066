// Feeds arbitrary text to the token list reader, and then to the configuration reader that
// sets tunables by name from such a list. Every input must read or end with a fatal message
// (an exception here); nothing may read or write out of bounds, and the directory stack must
// come back to where it was.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The data root is the working folder, so that config_apply finds its file in config/.
    data_root_set(".");
    ::mkdir("config", 0777);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    message_hooks.fatal = throw_fatal;
    fuzz_input_file in(".txt", data, size, "config/");
    if (!in.written) return 0;
    {
        token_list list = token_list_read(in.name.c_str());
        if (list.count < 0 || list.count > token_list_max || (list.count == 0) != !list.tokens)
            __builtin_trap();
    }
    try {
        config_apply(in.base.c_str());
    } catch (const fatal_thrown&) {
    }
    if (dir_depth() != 0) __builtin_trap();
    return 0;
}
