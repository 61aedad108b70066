/*
 * Writes the bytes to a binary file, which is closed even when the write came up short.
 */
#include "content/writers/model_save.h"

#include <cstdio>

bool model_save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
