#include "engine/model/zed.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "platform/bytes.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Collects tokens and flag bits and assembles the block at the end. A token never takes
// more bytes than it stands for, so the input length bounds the token bytes.
struct zed_writer {
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> flags;
    uint8_t* tok;
    int count = 0;

    explicit zed_writer(int length) {
        tokens.resize(static_cast<size_t>(length) + 2);
        tok = tokens.data();
        flags.assign(static_cast<size_t>((length + 31) / 32) * 4 + 4, 0);
    }
    void literal(uint8_t b) {
        *tok++ = b;
        ++count;
    }
    void match(int len, int dist) {
        int v = ((len - 3) << zed_window_bits) + dist;
        store_be_u16(tok, static_cast<uint16_t>(v));
        tok += 2;
        flags[static_cast<size_t>(count >> 3)] |= uint8_t(0x80 >> (count & 7));
        ++count;
    }
    uint8_t* finish(int length, int* blocksize) {
        int used = static_cast<int>(tok - tokens.data());
        int tokbytes = (used + 3) & ~3;
        int flagbytes = (count + 31) / 32 * 4;
        int size = zed_header_bytes + flagbytes + tokbytes;
        uint8_t* block = static_cast<uint8_t*>(mem_alloc_zeroed(size));
        store_le_u32(block, zed_window_bits);
        store_le_u32(block + 4, uint32_t(tokbytes));
        store_le_u32(block + 8, uint32_t(length));
        store_le_u32(block + 12, uint32_t(count));
        std::memcpy(block + zed_header_bytes, flags.data(), static_cast<size_t>(flagbytes));
        if (used > 0)
            std::memcpy(block + zed_header_bytes + flagbytes, tokens.data(), size_t(used));
        *blocksize = size;
        trace("done.\n");
        return block;
    }
};

constexpr int window = (1 << zed_window_bits) - 1;

static_assert(std::endian::native == std::endian::little,
              "the searches find the first differing byte by ctz and hash from loads");

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int match_length(const uint8_t* a, const uint8_t* b, int limit) {
    int n = 0;
    // Eight bytes at a time while they fit in the limit, then byte by byte.
    while (n + 8 <= limit) {
        uint64_t x = load64(a + n) ^ load64(b + n);
        if (x) return n + (__builtin_ctzll(x) >> 3);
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

namespace {

constexpr int hash_bits = 13;

// The hash of the three bytes held in the low 24 bits of v.
uint32_t hash3(uint32_t v) {
    return ((v << 8) * 2654435761u) >> (32 - hash_bits);
}

// The smallest s >= lo such that src[k] == src[k + d] for every k in [s, hi).
int repeat_start(const uint8_t* src, int lo, int hi, int d) {
    int k = hi;
    while (k - 8 >= lo) {
        uint64_t x = load64(src + k - 8) ^ load64(src + k - 8 + d);
        if (x) return k - (__builtin_clzll(x) >> 3);
        k -= 8;
    }
    while (k > lo && src[k - 1] == src[k - 1 + d]) --k;
    return k;
}

// The smallest k in [lo, hi) with src[k] != src[k + d], or hi.
int repeat_end(const uint8_t* src, int lo, int hi, int d) {
    int k = lo;
    while (k + 8 <= hi) {
        uint64_t x = load64(src + k) ^ load64(src + k + d);
        if (x) return k + (__builtin_ctzll(x) >> 3);
        k += 8;
    }
    while (k < hi && src[k] == src[k + d]) ++k;
    return k;
}

// The search for one position i: candidates are offered newest first, and one at least as
// long as the best replaces it, so the oldest of the longest wins, as in the reference.
struct zed_search {
    const uint8_t* src;
    int i, limit;
    bool wide; // eight bytes from i are inside the input
    uint64_t here;
    int best = 0, bestj = 0;
    int reach[3] = {-1, -1, -1}; // by period d: how far i repeats, up to limit

    zed_search(const uint8_t* s, int len, int at, int lim)
        : src(s), i(at), limit(lim), wide(at + 8 <= len), here(wide ? load64(s + at) : 0) {}

    void offer(int j) {
        int len;
        if (wide) {
            uint64_t x = load64(src + j) ^ here;
            len = x ? __builtin_ctzll(x) >> 3 : 8;
            if (len == 8) len += match_length(src + j + 8, src + i + 8, limit - 8);
            if (len > limit) len = limit;
        } else {
            len = match_length(src + j, src + i, limit);
        }
        bool better = len >= best;
        best = better ? len : best;
        bestj = better ? j : bestj;
    }

    // How many bytes from i follow the period-d pattern of its first d bytes, up to limit.
    int repeats_at_i(int d) {
        if (reach[d] < 0) reach[d] = repeat_end(src, i, i + limit - d, d) - i + d;
        return reach[d];
    }
};

} // namespace

// Positions are chained newest first by the hash of their first three bytes; every match of
// three bytes or more is on the chain of i. The chains are built in one pass up front: the
// chain of i is simply everything before i with the same hash.
//
// Flat areas (a byte or a 16-bit pixel repeated) put long runs on a chain: p, p - d, p - 2d,
// ... with d = 1 or 2, all inside one stretch where every byte repeats the one d before it.
// A run position x follows that pattern for e(x) = E - x + d bytes, E being where the stretch
// ends, so e grows by d with every step back. Position i follows the same pattern (it begins
// with the same bytes) for e(i) bytes. Where e(x) != e(i), x matches i for exactly
// min(e(x), e(i)) bytes: both follow the pattern until the shorter one leaves it. So in a run
// only two positions can win: the oldest inside the window (the longest e) and the one with
// e(x) = e(i), which may match on past the stretch. Every other run position matches no
// longer than the oldest and is skipped. The runs are found from the chain itself; no other
// position on the chain between the two ends of a run can begin with the same three bytes.
uint8_t* zed_compress(const uint8_t* src, int length, int* blocksize) {
    trace("unzedsize = %d\n", length);
    zed_writer out(length);
    std::vector<int> head(1 << hash_bits, -1);
    std::vector<int> prev(static_cast<size_t>(length > 0 ? length : 1), -1);
    auto insert = [&](int at, uint32_t bytes) {
        uint32_t h = hash3(bytes);
        prev[size_t(at)] = head[h];
        head[h] = at;
    };
    int p = 0;
    for (; p + 3 < length; ++p) insert(p, load32(src + p));
    if (p + 2 < length) // the last three bytes
        insert(p, uint32_t(src[p]) | uint32_t(src[p + 1]) << 8 | uint32_t(src[p + 2]) << 16);
    int nexttrace = 10000;
    int i = 0;
    while (i < length) {
        if (i >= nexttrace) {
            trace("current = %d\n", nexttrace);
            nexttrace += 10000;
        }
        int limit = length - i < zed_max_match ? length - i : zed_max_match;
        zed_search s(src, length, i, limit);
        if (limit >= 3) {
            int w = i > window ? i - window : 0;
            for (int c = prev[size_t(i)]; c >= w;) {
                int q = prev[size_t(c)];
                int d = c - q;
                bool run = d <= 2 && q >= w && prev[size_t(q)] == q - d && src[q] == src[c] &&
                           src[q + 1] == src[c + 1] && src[q + 2] == src[c + 2];
                if (!run) {
                    s.offer(c);
                    c = q;
                    continue;
                }
                // src[k] == src[k + d] holds for k in [q, c + 3 - d); find where it begins.
                int start = repeat_start(src, w, q, d);
                int oldest = start + ((c - start) & (d - 1));
                int ei = s.repeats_at_i(d);
                if (ei < limit) {
                    int end = repeat_end(src, c + 3 - d, std::min(c + ei - d + 1, length - d), d);
                    int x = end + d - ei;
                    if (x > oldest && x <= c && ((c - x) & (d - 1)) == 0) s.offer(x);
                }
                s.offer(oldest);
                c = prev[size_t(oldest)];
            }
        }
        if (s.best >= 3) {
            out.match(s.best, i - s.bestj);
            i += s.best;
        } else {
            out.literal(src[i]);
            ++i;
        }
    }
    return out.finish(length, blocksize);
}

int zed_raw_length(const uint8_t* block, int blocksize) {
    if (!block || blocksize < zed_header_bytes) return -1;
    uint32_t raw = le_u32(block + 8);
    return raw > 0x7fffffffu ? -1 : static_cast<int>(raw);
}

uint8_t* zed_decompress(const uint8_t* block, int blocksize, uint8_t* dst, int dstcap, int* rawlen,
                        const char* what) {
    if (!what) what = "zed block";
    if (!block || blocksize < zed_header_bytes)
        fatal("err", "damaged zed block in '%s': %d bytes, too short for its header", what,
              blocksize);
    uint32_t b = le_u32(block);
    uint32_t raw = le_u32(block + 8);
    uint32_t count = le_u32(block + 12);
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
    // A block of our own is given back when the tokens turn out damaged.
    std::unique_ptr<uint8_t, void (*)(void*)> owned(dst ? nullptr : out, mem_free);
    uint32_t pos = 0;
    uint32_t mask = (1u << b) - 1;
    const char* problem = nullptr;
    for (uint32_t t = 0; t < count && !problem; ++t) {
        if (flags[t >> 3] & (0x80 >> (t & 7))) {
            if (end - tok < 2) {
                problem = "tokens run past the end";
                break;
            }
            uint32_t v = be_u16(tok);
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
    if (problem) fatal("err", "damaged zed block in '%s': %s", what, problem);
    owned.release();
    *rawlen = static_cast<int>(raw);
    return out;
}

uint8_t* zed_image_load(const char* path, int* width, int* height) {
    std::FILE* f = file_open(path, "rb");
    if (!f) fatal("err", "Error opening script file '%s' (%s)", path, std::strerror(errno));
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
    uint32_t w = le_u32(data.data()), h = le_u32(data.data() + 4);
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
