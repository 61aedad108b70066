#pragma once
// The sound bank sound.tag: a count, a table of 52-byte entries (the sound's name in the
// first 48 bytes, the record's file offset in the last 4), then one record per sound: the
// name again in 64 bytes, a canonical WAV header and the PCM samples.
#include <cstdint>
#include <string>
#include <vector>

struct soundbank_sound {
    std::string name;
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<std::uint8_t> data; // PCM bytes in that format
};

constexpr int soundbank_entry_bytes = 52;
constexpr int soundbank_record_skip = 64;

std::vector<std::uint8_t> soundbank_write(const std::vector<soundbank_sound>& sounds);
// File offset of sound i's record in a bank written by soundbank_write.
std::uint32_t soundbank_record_offset(const std::vector<std::uint8_t>& bank, int i);
