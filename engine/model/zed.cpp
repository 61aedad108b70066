#include "engine/model/zed.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint32_t get_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Collects tokens and flag bits and assembles the block at the end.
struct zed_writer {
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> flags;
    int count = 0;

    explicit zed_writer(int length) {
        tokens.reserve(static_cast<size_t>(length));
        flags.assign(static_cast<size_t>((length + 31) / 32) * 4 + 4, 0);
    }
    void literal(uint8_t b) {
        tokens.push_back(b);
        ++count;
    }
    void match(int len, int dist) {
        int v = ((len - 3) << zed_window_bits) + dist;
        tokens.push_back(uint8_t(v >> 8));
        tokens.push_back(uint8_t(v));
        flags[static_cast<size_t>(count >> 3)] |= uint8_t(0x80 >> (count & 7));
        ++count;
    }
    uint8_t* finish(int length, int* blocksize) {
        int tokbytes = (static_cast<int>(tokens.size()) + 3) & ~3;
        int flagbytes = (count + 31) / 32 * 4;
        int size = zed_header_bytes + flagbytes + tokbytes;
        uint8_t* block = static_cast<uint8_t*>(mem_alloc_zeroed(size));
        put_le32(block, zed_window_bits);
        put_le32(block + 4, uint32_t(tokbytes));
        put_le32(block + 8, uint32_t(length));
        put_le32(block + 12, uint32_t(count));
        std::memcpy(block + zed_header_bytes, flags.data(), static_cast<size_t>(flagbytes));
        if (!tokens.empty())
            std::memcpy(block + zed_header_bytes + flagbytes, tokens.data(), tokens.size());
        *blocksize = size;
        trace("done.\n");
        return block;
    }
};

constexpr int window = (1 << zed_window_bits) - 1;

static_assert(std::endian::native == std::endian::little,
              "match_length finds the first byte by ctz");

int match_length(const uint8_t* a, const uint8_t* b, int limit) {
    int n = 0;
    // Eight bytes at a time while they fit in the limit, then byte by byte.
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + (__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

} // namespace

uint8_t* zed_compress_reference(const uint8_t* src, int length, int* blocksize) {
    zed_writer out(length);
    int i = 0;
    while (i < length) {
        int w = i > window ? i - window : 0;
        int limit = length - i < zed_max_match ? length - i : zed_max_match;
        int best = 0, bestj = 0;
        for (int j = w; j < i; ++j) {
            if (src[j] != src[i]) continue;
            int n = match_length(src + j, src + i, limit);
            if (n > best) {
                best = n;
                bestj = j;
                if (n == zed_max_match) break;
            }
        }
        if (best >= 3) {
            out.match(best, i - bestj);
            i += best;
        } else {
            out.literal(src[i]);
            ++i;
        }
    }
    return out.finish(length, blocksize);
}

// The same search restricted to the candidates whose first three bytes hash like those at
// i (any match of 3 or more bytes is among them). Positions are chained newest first per
// hash; the chain's part inside the window is gathered and then tried oldest first, as the
// reference does, stopping at the first match of the longest possible length.
uint8_t* zed_compress(const uint8_t* src, int length, int* blocksize) {
    trace("unzedsize = %d\n", length);
    zed_writer out(length);
    constexpr int hash_bits = 13;
    std::vector<int> head(1 << hash_bits, -1);
    std::vector<int> prev(static_cast<size_t>(length > 0 ? length : 1), -1);
    auto hash_at = [&](int p) {
        uint32_t v = uint32_t(src[p]) << 16 | uint32_t(src[p + 1]) << 8 | src[p + 2];
        return static_cast<size_t>((v * 2654435761u) >> (32 - hash_bits));
    };
    int cand[window + 1];
    int inserted = 0; // positions below this are in the chains
    int nexttrace = 10000;
    int i = 0;
    while (i < length) {
        if (i >= nexttrace) {
            trace("current = %d\n", nexttrace);
            nexttrace += 10000;
        }
        for (; inserted < i && inserted + 2 < length; ++inserted) {
            size_t h = hash_at(inserted);
            prev[static_cast<size_t>(inserted)] = head[h];
            head[h] = inserted;
        }
        int limit = length - i < zed_max_match ? length - i : zed_max_match;
        int best = 0, bestj = 0;
        if (limit >= 3) {
            int w = i > window ? i - window : 0;
            int n = 0;
            for (int j = head[hash_at(i)]; j >= w; j = prev[static_cast<size_t>(j)]) cand[n++] = j;
            while (n > 0) {
                int j = cand[--n];
                if (src[j + best] != src[i + best]) continue;
                int len = match_length(src + j, src + i, limit);
                if (len > best) {
                    best = len;
                    bestj = j;
                    if (len == limit) break;
                }
            }
        }
        if (best >= 3) {
            out.match(best, i - bestj);
            i += best;
        } else {
            out.literal(src[i]);
            ++i;
        }
    }
    return out.finish(length, blocksize);
}

int zed_raw_length(const uint8_t* block, int blocksize) {
    if (!block || blocksize < zed_header_bytes) return -1;
    uint32_t raw = get_le32(block + 8);
    return raw > 0x7fffffffu ? -1 : static_cast<int>(raw);
}

uint8_t* zed_decompress(const uint8_t* block, int blocksize, uint8_t* dst, int dstcap, int* rawlen,
                        const char* what) {
    if (!what) what = "zed block";
    if (!block || blocksize < zed_header_bytes)
        fatal("err", "damaged zed block in '%s': %d bytes, too short for its header", what,
              blocksize);
    uint32_t b = get_le32(block);
    uint32_t raw = get_le32(block + 8);
    uint32_t count = get_le32(block + 12);
    if (b < 1 || b > 16) fatal("err", "damaged zed block in '%s': window bits %u", what, b);
    uint64_t flagbytes = (uint64_t(count) + 31) / 32 * 4;
    uint64_t avail = uint64_t(blocksize) - zed_header_bytes;
    // Every token takes at least one byte after the flags and yields at most
    // 2^(16 - b) + 2 bytes, so the header's counts are bounded by what was read.
    if (flagbytes > avail || count > avail - flagbytes)
        fatal("err", "damaged zed block in '%s': %u tokens in %d bytes", what, count, blocksize);
    uint64_t maxlen = (uint64_t(1) << (16 - b)) + 2;
    if (raw > 0x7fffffffu || uint64_t(raw) > uint64_t(count) * maxlen)
        fatal("err", "damaged zed block in '%s': raw length %u from %u tokens", what, raw, count);
    if (dst && uint64_t(raw) > uint64_t(dstcap < 0 ? 0 : dstcap))
        fatal("err", "damaged zed block in '%s': raw length %u, room for %d", what, raw, dstcap);
    const uint8_t* flags = block + zed_header_bytes;
    const uint8_t* tok = flags + flagbytes;
    const uint8_t* end = block + blocksize;
    uint8_t* out = dst ? dst : static_cast<uint8_t*>(mem_alloc(static_cast<int>(raw)));
    uint32_t pos = 0;
    uint32_t mask = (1u << b) - 1;
    const char* problem = nullptr;
    for (uint32_t t = 0; t < count && !problem; ++t) {
        if (flags[t >> 3] & (0x80 >> (t & 7))) {
            if (end - tok < 2) {
                problem = "tokens run past the end";
                break;
            }
            uint32_t v = uint32_t(tok[0]) << 8 | tok[1];
            tok += 2;
            uint32_t len = (v >> b) + 3, dist = v & mask;
            if (dist == 0 || dist > pos)
                problem = "a match reaches before the start";
            else if (len > raw - pos)
                problem = "the output runs past its raw length";
            else {
                for (uint32_t k = 0; k < len; ++k, ++pos) out[pos] = out[pos - dist];
            }
        } else {
            if (tok >= end)
                problem = "tokens run past the end";
            else if (pos >= raw)
                problem = "the output runs past its raw length";
            else
                out[pos++] = *tok++;
        }
    }
    if (!problem && pos != raw) problem = "the tokens end before the raw length";
    if (problem) {
        if (!dst) mem_free(out);
        fatal("err", "damaged zed block in '%s': %s", what, problem);
    }
    *rawlen = static_cast<int>(raw);
    return out;
}

uint8_t* zed_image_load(const char* path, int* width, int* height) {
    std::FILE* f = file_open(path, "rb");
    if (!f) fatal("err", "Error opening script file '%s'", path);
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.insert(data.end(), buf, buf + n);
        if (data.size() > 0x7fff0000u) break;
    }
    std::fclose(f);
    if (data.size() < 8 + zed_header_bytes || data.size() > 0x7fff0000u)
        fatal("err", "hey what's goin on here!, '%s'", path);
    uint32_t w = get_le32(data.data()), h = get_le32(data.data() + 4);
    int raw = zed_raw_length(data.data() + 8, static_cast<int>(data.size() - 8));
    if (raw < 0 || w == 0 || h == 0 || w > 0x7fffffffu / 3 / h ||
        uint64_t(raw) != uint64_t(w) * h * 3)
        fatal("err", "hey what's goin on here!, '%s'", path);
    int rawlen = 0;
    uint8_t* pic = zed_decompress(data.data() + 8, static_cast<int>(data.size() - 8), nullptr, 0,
                                  &rawlen, path);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return pic;
}
