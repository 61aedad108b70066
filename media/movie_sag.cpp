// The sound track's reader and its stream through the mixer's looping buffer.
#include "media/movie_sag.h"

#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "media/movie_adpcm.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int format_fields = 16; // format tag, channels, rate, bytes per second, align, bits

// Where the looping buffer stands with its refills.
enum refill_state : int {
    rf_single = 0,       // the whole track went into the first fill: play it once
    rf_start = 1,        // the first half is filled: start the looping play
    rf_first_filled = 2, // the first half was filled last: the second one is next
    rf_second_filled = 3,
};

struct sag_stream {
    bool buffer = false; // the mixer's stream buffer exists
    bool active = false;
    std::uint8_t staging[sag_buffer_bytes] = {};
    std::vector<std::uint8_t> payload;
    int fed = 0; // ADPCM bytes decoded so far
    int total = 0;
    int endmark = sag_buffer_bytes; // byte of the buffer where the decoded sound ends
    int refill = rf_single;
    bool reached = false; // the play position has entered the half holding the end
    ima_state ima;
};

sag_stream stream;

audio_service* mixer() {
    return plat().audio;
}

void release_buffer() {
    if (!stream.buffer) return;
    mixer()->stream_stop();
    mixer()->stream_release();
    stream.buffer = false;
}

// Decodes bytes ADPCM bytes from the payload into the staging image at offset: two 16-bit
// samples per byte, high nibble first.
void decode(int offset, int bytes) {
    std::uint8_t* out = stream.staging + offset;
    const std::uint8_t* in = stream.payload.data() + stream.fed;
    for (int i = 0; i < bytes; ++i) {
        store_le_u16(out + 4 * i, static_cast<std::uint16_t>(ima_decode(stream.ima, in[i] >> 4)));
        store_le_u16(out + 4 * i + 2,
                     static_cast<std::uint16_t>(ima_decode(stream.ima, in[i] & 15)));
    }
    stream.fed += bytes;
}

// The next part of the track into one half; the last part leaves the rest of the half silent
// and marks where the sound ends.
void fill(int half) {
    const int at = half * sag_half_bytes;
    const int left = stream.total - stream.fed;
    if (left > sag_part_bytes) {
        decode(at, sag_part_bytes);
    } else {
        std::memset(stream.staging + at, 0, sag_half_bytes);
        decode(at, left);
        stream.endmark = at + 4 * left;
    }
    stream.refill = half == 0 ? rf_first_filled : rf_second_filled;
    mixer()->stream_write(at, stream.staging + at, sag_half_bytes);
}

void stop() {
    mixer()->stream_stop();
    stream.active = false;
}

// All is fed: the buffer stops once the play position has passed the end of the sound in the
// half that holds it. Leaving that half also counts (an end at the very end of a half is
// never reached from inside it); the other half is made silent as soon as it is free, so
// nothing stale plays in the frame before the stop.
void play_out(int p) {
    const bool end_in_first = stream.endmark <= sag_half_bytes;
    const bool in_end_half = end_in_first ? p < sag_half_bytes : p >= sag_half_bytes;
    if (!in_end_half) {
        if (stream.reached) stop();
        return;
    }
    if (!stream.reached) {
        stream.reached = true;
        const int other = end_in_first ? sag_half_bytes : 0;
        std::memset(stream.staging + other, 0, sag_half_bytes);
        mixer()->stream_write(other, stream.staging + other, sag_half_bytes);
    }
    if (p >= stream.endmark) stop();
}

// Reads the header up to the payload; false when it is not a track's.
bool read_header(std::FILE* f, pcm_format& fmt, std::uint32_t& decoded) {
    std::uint8_t h[20];
    if (std::fread(h, 1, sizeof h, f) != sizeof h) return false;
    if (std::memcmp(h, "SLAG", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
        std::memcmp(h + 12, "fmt ", 4) != 0)
        return false;
    const std::uint32_t length = le_u32(h + 16);
    std::uint8_t r[format_fields];
    if (length < format_fields || std::fread(r, 1, sizeof r, f) != sizeof r) return false;
    // A longer format record than the game's own: its extra bytes are skipped.
    if (length > format_fields &&
        std::fseek(f, static_cast<long>(length - format_fields), SEEK_CUR) != 0)
        return false;
    std::uint8_t d[8];
    if (std::fread(d, 1, sizeof d, f) != sizeof d || std::memcmp(d, "data", 4) != 0) return false;
    fmt.channels = le_u16(r + 2);
    fmt.rate = static_cast<int>(le_u32(r + 4));
    fmt.block_align = le_u16(r + 12);
    fmt.bits = le_u16(r + 14);
    decoded = le_u32(d + 4);
    // The decoder makes 16-bit samples; no other size can go into the buffer.
    return fmt.bits == 16;
}

// The payload, as much of it as the file holds; false when it is cut short.
bool read_payload(std::FILE* f, std::uint32_t want) {
    const long here = std::ftell(f);
    long size = here;
    if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    const size_t avail = size > here ? static_cast<size_t>(size - here) : 0;
    const size_t n = want < avail ? want : avail;
    stream.payload.assign(n, 0);
    const size_t got = n ? std::fread(stream.payload.data(), 1, n, f) : 0;
    stream.payload.resize(got);
    return got == want;
}

} // namespace

int sag_open(const char* name) {
    std::FILE* f = file_open(name, "rb");
    if (!f) return -1;
    release_buffer();
    stream.active = false;
    pcm_format fmt;
    std::uint32_t decoded = 0;
    if (!mixer() || !read_header(f, fmt, decoded) ||
        !mixer()->stream_create(fmt, sag_buffer_bytes)) {
        std::fclose(f);
        return -1;
    }
    stream.buffer = true;
    if (!read_payload(f, decoded / 4)) {
        const std::string dir = dir_current();
        const std::string where = dir.empty() ? std::string(name) : dir + "/" + name;
        notify("hey", "%s is cut short: its sound stops early", where.c_str());
    }
    std::fclose(f);
    stream.total = static_cast<int>(stream.payload.size());
    stream.fed = 0;
    if (stream.total == 0) return 0;

    mixer()->stream_set_position(0);
    stream.ima = ima_state{};
    stream.endmark = sag_buffer_bytes;
    stream.reached = false;
    std::memset(stream.staging, 0, sizeof stream.staging);
    if (stream.total <= sag_part_bytes) {
        decode(0, stream.total);
        stream.refill = rf_single;
    } else {
        decode(0, sag_part_bytes);
        stream.refill = rf_start;
    }
    mixer()->stream_write(0, stream.staging, sag_buffer_bytes);
    stream.active = true;
    return 0;
}

int sag_service() {
    if (!stream.active) return 0;
    switch (stream.refill) {
    case rf_single:
        if (!mixer()->stream_playing()) mixer()->stream_play(false);
        stream.active = false;
        return 0;
    case rf_start:
        mixer()->stream_play(true);
        stream.refill = rf_first_filled;
        return 1;
    default:
        break;
    }
    const int p = mixer()->stream_position();
    if (stream.fed >= stream.total)
        play_out(p);
    else if (p >= sag_half_bytes && stream.refill == rf_second_filled)
        fill(0);
    else if (p < sag_half_bytes && stream.refill == rf_first_filled)
        fill(1);
    return stream.active ? 1 : 0;
}

void sag_close() {
    if (stream.active) stop();
    release_buffer();
    std::vector<std::uint8_t>().swap(stream.payload);
    stream.total = stream.fed = 0;
}
