// rinkdata zed IN OUT / unzed IN OUT: a file's bytes as one zed block and back, through the
// engine's codec.
#include "content/tools/zed_tool.h"

#include "app/memory.h"
#include "engine/model/zed.h"

#include <cstdio>
#include <vector>

namespace {

// Appends the whole file to out in 64 KB pieces. An empty file succeeds with nothing added. The
// size limit keeps the later casts to int in range.
bool read_file(const char* name, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok && out.size() < 0x7fff0000u;
}

// Buffered data may fail to reach the disk until fclose, so its result counts too. It is called
// first in the expression so that the file is closed after a short write as well.
bool write_file(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Returns 2 for wrong usage and 1 when reading or writing fails.
int run(int argc, char** argv, bool pack) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rinkdata %s IN OUT\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> in;
    if (!read_file(argv[1], in)) {
        std::fprintf(stderr, "rinkdata %s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    int size = 0;
    uint8_t* out =
        pack ? zed_compress(in.data(), static_cast<int>(in.size()), &size)
             : zed_decompress(in.data(), static_cast<int>(in.size()), nullptr, 0, &size, argv[1]);
    bool ok = write_file(argv[2], out, static_cast<size_t>(size));
    // The codec's buffer goes back through mem_free before the write result is looked at, so both
    // outcomes release it.
    mem_free(out);
    if (!ok) {
        std::fprintf(stderr, "rinkdata %s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

} // namespace

int zed_verb(int argc, char** argv) {
    return run(argc, argv, true);
}
int unzed_verb(int argc, char** argv) {
    return run(argc, argv, false);
}
