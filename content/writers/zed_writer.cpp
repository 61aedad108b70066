/*
 * Compresses bytes into zed blocks and wraps them as images or movies. The compressor goes through
 * the input once, writing either a literal byte or a two-byte match token, with one flag bit per
 * token to tell them apart. Flags and tokens grow in separate vectors and are joined behind a
 * 16-byte header at the end. Images hold one block, movies one per frame, and the file versions
 * pass the bytes to model_save.
 */
#include "content/writers/zed_writer.h"

#include "content/writers/model_save.h"
#include "platform/bytes.h"

#include <algorithm>
#include <unordered_map>

namespace {
// A match token has 16 bits: the low 10 hold the distance, 1 to 1023, and the upper 6 the length
// less 3, so 0 to 63 stands for 3 to 66 bytes.
constexpr int bits = 10;
constexpr int window = (1 << bits) - 1;
constexpr int longest = (1 << (16 - bits)) + 2;
} // namespace

std::vector<uint8_t> zed_block_write(const uint8_t* data, int length) {
    // Positions of every 3-byte prefix seen so far, in increasing order; the window's
    // oldest candidate is found by binary search.
    std::unordered_map<uint32_t, std::vector<int>> seen;
    std::vector<uint8_t> tokens, flags;
    int count = 0, added = 0;
    auto key = [&](int p) {
        return uint32_t(data[p]) << 16 | uint32_t(data[p + 1]) << 8 | data[p + 2];
    };
    for (int i = 0; i < length;) {
        // Only positions before i are entered, so a match never points at itself. This also
        // catches up on the positions a match skipped. The last two bytes start no 3-byte prefix.
        for (; added < i; ++added)
            if (added + 2 < length) seen[key(added)].push_back(added);
        int limit = std::min(longest, length - i);
        int best = 0, bestpos = 0;
        if (limit >= 3) {
            auto it = seen.find(key(i));
            if (it != seen.end()) {
                const std::vector<int>& v = it->second;
                // Starts at the oldest position still in the window. A match may run past i into
                // the bytes being coded: ten equal bytes become one literal and a match of length
                // 9 at distance 1.
                for (auto p = std::lower_bound(v.begin(), v.end(), std::max(0, i - window));
                     p != v.end(); ++p) {
                    int n = 0;
                    while (n < limit && data[*p + n] == data[i + n]) ++n;
                    // Strictly greater, so the oldest of equal matches stays.
                    if (n > best) {
                        best = n;
                        bestpos = *p;
                        if (n == limit) break;
                    }
                }
            }
        }
        // Adds a flag byte at every eighth token.
        if (static_cast<int>(flags.size()) <= count / 8) flags.push_back(0);
        if (best >= 3) {
            // Length 5 at distance 7 gives (2 << 10) + 7 = 2055, stored high byte first, unlike
            // the header fields.
            int v = ((best - 3) << bits) + (i - bestpos);
            append_be_u16(tokens, uint16_t(v));
            // The first token of each eight has the highest bit; a literal leaves its bit 0.
            flags[static_cast<size_t>(count / 8)] |= uint8_t(0x80 >> (count % 8));
            i += best;
        } else {
            tokens.push_back(data[i]);
            ++i;
        }
        ++count;
    }
    // Flags are padded to whole 32-bit words: 33 tokens take 8 bytes.
    int flagbytes = (count + 31) / 32 * 4;
    flags.resize(static_cast<size_t>(flagbytes), 0);
    // Rounded up to a multiple of 4. The header stores this padded size, while the token count and
    // length tell where the real content ends.
    int tokbytes = (static_cast<int>(tokens.size()) + 3) & ~3;
    tokens.resize(static_cast<size_t>(tokbytes), 0);
    std::vector<uint8_t> out;
    append_le_u32(out, bits);
    append_le_u32(out, static_cast<uint32_t>(tokbytes));
    append_le_u32(out, static_cast<uint32_t>(length));
    append_le_u32(out, static_cast<uint32_t>(count));
    out.insert(out.end(), flags.begin(), flags.end());
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
}

std::vector<uint8_t> zed_image_write(const uint8_t* bgr, int width, int height) {
    std::vector<uint8_t> out;
    append_le_u32(out, static_cast<uint32_t>(width));
    append_le_u32(out, static_cast<uint32_t>(height));
    std::vector<uint8_t> b = zed_block_write(bgr, width * height * 3);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool zed_image_write_file(const std::string& path, const uint8_t* bgr, int width, int height) {
    return model_save(path, zed_image_write(bgr, width, height));
}

std::vector<uint8_t> movie_write(int mhflags, int width, int height,
                                 const std::vector<std::vector<uint16_t>>& frames) {
    std::vector<uint8_t> out;
    append_le_u32(out, static_cast<uint32_t>(frames.size()));
    append_le_u32(out, static_cast<uint32_t>(mhflags));
    append_le_u32(out, 0);
    append_le_u32(out, static_cast<uint32_t>(width));
    append_le_u32(out, static_cast<uint32_t>(height));
    for (const std::vector<uint16_t>& f : frames) {
        std::vector<uint8_t> raw;
        raw.reserve(f.size() * 2);
        for (uint16_t p : f) append_le_u16(raw, p);
        // Each frame is compressed alone, so no match reaches into an earlier frame.
        std::vector<uint8_t> b = zed_block_write(raw.data(), static_cast<int>(raw.size()));
        // The byte count covers the block's own 16-byte header too.
        append_le_u32(out, static_cast<uint32_t>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

bool movie_write_file(const std::string& path, int mhflags, int width, int height,
                      const std::vector<std::vector<uint16_t>>& frames) {
    return model_save(path, movie_write(mhflags, width, height, frames));
}
