#include "content/writers/sag_writer.h"

#include "media/movie_adpcm.h"
#include "platform/bytes.h"

#include <cstdlib>
#include <cstring>

std::vector<std::uint8_t> ima_encode(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out((samples.size() + 1) / 2, 0);
    ima_state s;
    for (size_t i = 0; i < out.size() * 2; ++i) {
        const int want = i < samples.size() ? samples[i] : 0;
        // Every code from the same state; the nearest result wins. Of equals (at the ends of
        // the range, where the predictor clamps) the one leaving the larger step wins, so that
        // a full-scale square wave does not shrink the step it needs for its next edge.
        int best = 0, best_err = 1 << 30, best_index = -1;
        for (int code = 0; code < 16; ++code) {
            ima_state t = s;
            const int err = std::abs(ima_decode(t, code) - want);
            if (err < best_err || (err == best_err && t.index > best_index)) {
                best = code;
                best_err = err;
                best_index = t.index;
            }
        }
        ima_decode(s, best);
        out[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? best << 4 : best);
    }
    return out;
}

std::vector<std::int16_t> ima_decode_all(const std::vector<std::uint8_t>& codes) {
    std::vector<std::int16_t> out;
    out.reserve(codes.size() * 2);
    ima_state s;
    for (std::uint8_t b : codes) {
        out.push_back(ima_decode(s, b >> 4));
        out.push_back(ima_decode(s, b & 15));
    }
    return out;
}

std::vector<std::uint8_t> sag_write(const sag_track& t) {
    const std::vector<std::uint8_t> codes = ima_encode(t.samples);
    const int l = t.format_length < 16 ? 16 : t.format_length;
    const std::uint32_t decoded = static_cast<std::uint32_t>(codes.size() * 4);
    std::vector<std::uint8_t> f(static_cast<size_t>(sag_header_bytes(l)), 0);
    const int align = t.channels * 2;
    std::memcpy(&f[0], "SLAG", 4);
    store_le_u32(&f[4], static_cast<std::uint32_t>(f.size() - 8 + codes.size()));
    std::memcpy(&f[8], "WAVEfmt ", 8);
    store_le_u32(&f[16], static_cast<std::uint32_t>(l));
    store_le_u16(&f[20], 1); // PCM: the format of the decoded sound
    store_le_u16(&f[22], static_cast<std::uint16_t>(t.channels));
    store_le_u32(&f[24], static_cast<std::uint32_t>(t.rate));
    store_le_u32(&f[28], static_cast<std::uint32_t>(t.rate * align));
    store_le_u16(&f[32], static_cast<std::uint16_t>(align));
    store_le_u16(&f[34], 16);
    std::memcpy(&f[20 + l], "data", 4);
    store_le_u32(&f[24 + l], decoded);
    f.insert(f.end(), codes.begin(), codes.end());
    return f;
}
