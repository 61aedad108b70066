#pragma once
// The cut-scene sound track (.sag): a RIFF WAVE layout under the tag "SLAG", a PCM format
// record of the decoded sound, the decoded size D in bytes, then D / 4 bytes of IMA ADPCM,
// two codes per byte, high nibble first, one predictor and step index running through the
// whole track.
#include <cstdint>
#include <vector>

struct sag_track {
    int channels = 1; // the samples interleave when there are two
    int rate = 22050;
    std::vector<std::int16_t> samples;
    // Length of the format record: 16 holds the PCM fields; more adds zero bytes after them.
    int format_length = 16;
};

// The codes for the samples, each chosen as the one the decoder turns into the sample
// nearest the wanted one (the decoder's exact inverse: it runs the decoder's own step); an
// odd count gets a silent sample at the end.
std::vector<std::uint8_t> ima_encode(const std::vector<std::int16_t>& samples);
// What the decoder makes of codes (for tests and the inspect tool).
std::vector<std::int16_t> ima_decode_all(const std::vector<std::uint8_t>& codes);

// The whole file.
std::vector<std::uint8_t> sag_write(const sag_track& track);
// Size of the header before the ADPCM payload.
constexpr int sag_header_bytes(int format_length) {
    return 28 + format_length;
}
