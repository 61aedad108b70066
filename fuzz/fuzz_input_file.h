#pragma once
// The input of a reader that takes a path, written to a file whose name carries the process id:
// the workers of one run (-fork, -jobs) share a folder and must never read each other's input.
// The file is removed again when the input is done.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

struct fuzz_input_file {
    std::string base; // the file's name
    std::string name; // its path from the current folder
    bool written = false;

    // ext is the extension with its dot (".lwo"): the readers choose by it. folder, when
    // given, is an existing folder below the current one, with its separator ("config/").
    fuzz_input_file(const char* ext, const std::uint8_t* data, std::size_t size,
                    const char* folder = "")
        : base("fuzz-" + std::to_string(getpid()) + ext), name(folder + base) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) return;
        written = std::fwrite(data, 1, size, f) == size;
        written = std::fclose(f) == 0 && written;
    }
    ~fuzz_input_file() { std::remove(name.c_str()); }
    fuzz_input_file(const fuzz_input_file&) = delete;
    fuzz_input_file& operator=(const fuzz_input_file&) = delete;
};
