#pragma once
// RIFF WAVE PCM: the canonical 44-byte header and whole files.
#include <cstdint>
#include <vector>

constexpr int wav_header_bytes = 44;

// The 44-byte header of PCM data of data_bytes bytes.
std::vector<std::uint8_t> wav_header(int channels, int rate, int bits, std::uint32_t data_bytes);
// Little-endian 16-bit samples as bytes.
std::vector<std::uint8_t> pcm16_bytes(const std::vector<std::int16_t>& samples);

// A parsed WAV file (the first fmt and data chunks of a PCM file); false when it is not one.
struct wav_info {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::uint8_t> data;
};
bool wav_parse(const std::vector<std::uint8_t>& file, wav_info& out);
