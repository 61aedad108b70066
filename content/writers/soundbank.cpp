/*
 * Builds the whole bank in memory: the zeroed table is laid out first at its final size, then each
 * sound's record is appended and its offset stored back into the table.
 */
#include "content/writers/soundbank.h"

#include "content/writers/wav.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cstring>

std::vector<std::uint8_t> soundbank_write(const std::vector<soundbank_sound>& sounds) {
    const size_t n = sounds.size();
    std::vector<std::uint8_t> bank(8 + soundbank_entry_bytes * n, 0);
    store_le_u32(&bank[0], static_cast<std::uint32_t>(n));
    store_le_u32(&bank[4], static_cast<std::uint32_t>(soundbank_entry_bytes * n));
    for (size_t i = 0; i < n; ++i) {
        const soundbank_sound& s = sounds[i];
        const size_t entry = 8 + soundbank_entry_bytes * i;
        // At most 47 bytes, so the zero fill always leaves a terminator in the 48-byte field.
        std::memcpy(&bank[entry], s.name.data(), std::min<size_t>(s.name.size(), 47));
        // The size before the append is where this record starts: with two sounds the first lies
        // at 8 + 104 = 112.
        store_le_u32(&bank[entry + 48], static_cast<std::uint32_t>(bank.size()));
        std::vector<std::uint8_t> record(soundbank_record_skip, 0);
        std::memcpy(record.data(), s.name.data(), std::min<size_t>(s.name.size(), 63));
        std::vector<std::uint8_t> h =
            wav_header(s.channels, s.rate, s.bits, static_cast<std::uint32_t>(s.data.size()));
        record.insert(record.end(), h.begin(), h.end());
        record.insert(record.end(), s.data.begin(), s.data.end());
        bank.insert(bank.end(), record.begin(), record.end());
    }
    return bank;
}

std::uint32_t soundbank_record_offset(const std::vector<std::uint8_t>& bank, int i) {
    const size_t at = 8 + soundbank_entry_bytes * static_cast<size_t>(i) + 48;
    // A bank too short to hold the entry gives 0.
    if (at + 4 > bank.size()) return 0;
    return le_u32(&bank[at]);
}
