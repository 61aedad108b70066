/*
 * Writes text or bytes through one shared routine that creates the folder first and ends the
 * program on failure, so callers need no result check.
 */
#include "content/writers/text_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void write_bytes(const std::string& path, const void* data, size_t size) {
    // Folder errors are not tested here: a folder that could not be made shows up as a failed
    // fopen.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::fprintf(stderr, "rinkdata: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace

void write_text_file(const std::string& path, const std::string& text) {
    write_bytes(path, text.data(), text.size());
}

void write_binary_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    write_bytes(path, bytes.data(), bytes.size());
}
