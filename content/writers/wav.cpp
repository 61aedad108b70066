/*
 * Builds WAV headers and sample bytes for writing, and reads PCM files back by walking their
 * chunks. The header and the samples are separate pieces that the caller joins; the parser accepts
 * other chunks before and between the two it needs.
 */
#include "content/writers/wav.h"

#include "platform/bytes.h"

#include <cstring>

std::vector<std::uint8_t> wav_header(int channels, int rate, int bits, std::uint32_t data_bytes) {
    std::vector<std::uint8_t> h(wav_header_bytes);
    // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4.
    const int align = channels * bits / 8;
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk head, so 44 - 8 = 36 header bytes are counted.
    store_le_u32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    store_le_u32(&h[16], 16);
    store_le_u16(&h[20], 1);
    store_le_u16(&h[22], static_cast<std::uint16_t>(channels));
    store_le_u32(&h[24], static_cast<std::uint32_t>(rate));
    store_le_u32(&h[28], static_cast<std::uint32_t>(rate * align));
    store_le_u16(&h[32], static_cast<std::uint16_t>(align));
    store_le_u16(&h[34], static_cast<std::uint16_t>(bits));
    std::memcpy(&h[36], "data", 4);
    store_le_u32(&h[40], data_bytes);
    return h;
}

std::vector<std::uint8_t> pcm16_bytes(const std::vector<std::int16_t>& samples) {
    // Two bytes per sample; the unsigned cast keeps the bit pattern, so -2 becomes FE FF.
    std::vector<std::uint8_t> b(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        store_le_u16(&b[2 * i], static_cast<std::uint16_t>(samples[i]));
    return b;
}

bool wav_parse(const std::vector<std::uint8_t>& file, wav_info& out) {
    // The RIFF size field is not checked.
    if (file.size() < 12 || std::memcmp(&file[0], "RIFF", 4) != 0 ||
        std::memcmp(&file[8], "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    bool have_fmt = false;
    while (file.size() - at >= 8) {
        const std::uint32_t len = le_u32(&file[at + 4]);
        const size_t body = at + 8;
        // Streaming writers leave the data size unset or too large: take what is there.
        const size_t avail = file.size() - body;
        const size_t n = len > avail ? avail : len;
        // The PCM fields take 16 bytes; a longer record is accepted and its rest skipped.
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && n >= 16) {
            // Format tag 1 is PCM; other encodings are refused.
            if (le_u16(&file[body]) != 1) return false;
            out.channels = le_u16(&file[body + 2]);
            out.rate = static_cast<int>(le_u32(&file[body + 4]));
            out.bits = le_u16(&file[body + 14]);
            have_fmt = true;
        } else if (std::memcmp(&file[at], "data", 4) == 0 && have_fmt) {
            // Reached only once the format is known; a data chunk ahead of it is passed over. The
            // first one taken ends the parse.
            out.data.assign(file.begin() + static_cast<long>(body),
                            file.begin() + static_cast<long>(body + n));
            // The fields of out are already filled here, so a false result can leave them changed.
            return out.channels > 0 && out.rate > 0 && (out.bits == 8 || out.bits == 16);
        }
        at = body + n + (n & 1);
    }
    return false;
}
