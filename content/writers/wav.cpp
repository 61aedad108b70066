#include "content/writers/wav.h"

#include <cstring>

namespace {

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t get32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
int get16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

} // namespace

std::vector<std::uint8_t> wav_header(int channels, int rate, int bits, std::uint32_t data_bytes) {
    std::vector<std::uint8_t> h(wav_header_bytes);
    const int align = channels * bits / 8;
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);
    put16(&h[22], channels);
    put32(&h[24], static_cast<std::uint32_t>(rate));
    put32(&h[28], static_cast<std::uint32_t>(rate * align));
    put16(&h[32], align);
    put16(&h[34], bits);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data_bytes);
    return h;
}

std::vector<std::uint8_t> pcm16_bytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) put16(&b[2 * i], samples[i]);
    return b;
}

std::vector<std::uint8_t> wav_file16(int channels, int rate,
                                     const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> f =
        wav_header(channels, rate, 16, static_cast<std::uint32_t>(samples.size() * 2));
    std::vector<std::uint8_t> d = pcm16_bytes(samples);
    f.insert(f.end(), d.begin(), d.end());
    return f;
}

bool wav_parse(const std::vector<std::uint8_t>& file, wav_info& out) {
    if (file.size() < 12 || std::memcmp(&file[0], "RIFF", 4) != 0 ||
        std::memcmp(&file[8], "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    bool have_fmt = false;
    while (file.size() - at >= 8) {
        const std::uint32_t len = get32(&file[at + 4]);
        const size_t body = at + 8;
        // Streaming writers leave the data size unset or too large: take what is there.
        const size_t avail = file.size() - body;
        const size_t n = len > avail ? avail : len;
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && n >= 16) {
            if (get16(&file[body]) != 1) return false;
            out.channels = get16(&file[body + 2]);
            out.rate = static_cast<int>(get32(&file[body + 4]));
            out.bits = get16(&file[body + 14]);
            have_fmt = true;
        } else if (std::memcmp(&file[at], "data", 4) == 0 && have_fmt) {
            out.data.assign(file.begin() + static_cast<long>(body),
                            file.begin() + static_cast<long>(body + n));
            return out.channels > 0 && out.rate > 0 && (out.bits == 8 || out.bits == 16);
        }
        at = body + n + (n & 1);
    }
    return false;
}
