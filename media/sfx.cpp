// Sound effects: the sound bank in the platform mixer, and the voices that play it.
#include "media/sfx.h"

#include "app/files.h"
#include "app/messages.h"
#include "app/tunables/sound.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The bank opens with an 8-byte head, then holds one 52-byte entry per sound; an entry's last four
// bytes, at 48, give the file offset of its record.
constexpr int entry_size = 52;
// A record's WAV header begins 64 bytes in and takes 44, so the samples of a record at offset 1000
// start at 1108.
constexpr int record_skip = 64;
constexpr int wav_header_size = 44;
// No effect of the game comes near this; a larger size is a damaged entry.
constexpr std::uint32_t max_sound_bytes = 32u << 20;

// Handles count as valid from 0 up, so a zero-filled table would look full of buffers; -1 marks a
// free slot.
template <int n> std::array<int, n> empty_slots() {
    std::array<int, n> a;
    a.fill(-1);
    return a;
}

// Masters are indexed by bank entry and own the samples; voices hold the duplicates made from
// them.
std::array<int, sfx_max_sounds> masters = empty_slots<sfx_max_sounds>();
std::array<int, sfx_max_voices> voices = empty_slots<sfx_max_voices>();
// An index into voices, not a mixer handle.
int lastvoice = -1;
// True only from a successful Sound_Init to Sound_Close. While it is true, mixer is non-null and
// open, so the functions below test it before they touch mixer.
bool soundpresent = false;
audio_service* mixer = nullptr;

// Only forgets the handles; releasing them is the work of Sound_Close.
void clear_tables() {
    for (int& m : masters) m = -1;
    for (int& v : voices) v = -1;
    lastvoice = -1;
}

bool voice_ok(int voice) {
    return voice >= 0 && voice < sfx_max_voices && voices[voice] >= 0;
}

// Reads one bank entry into master i. Returns 1, or -1 after the failure message.
int load_entry(std::FILE* f, long file_size, int i, std::uint32_t offset) {
    std::uint8_t h[wav_header_size];
    // The size test covers the header alone. Once all three steps succeed, the file stands at the
    // first sample, where the read further down continues.
    const bool header_read =
        static_cast<long>(offset) + record_skip + wav_header_size <= file_size &&
        std::fseek(f, static_cast<long>(offset) + record_skip, SEEK_SET) == 0 &&
        std::fread(h, 1, sizeof h, f) == sizeof h;
    pcm_format fmt;
    std::uint32_t size = 0;
    if (header_read) {
        // Mono when 1 channel, stereo when more.
        fmt.channels = le_u16(h + 22) == 1 ? 1 : 2;
        fmt.rate = static_cast<int>(le_u32(h + 24));
        fmt.block_align = le_u16(h + 32);
        fmt.bits = le_u16(h + 34);
        size = le_u32(h + 40);
        // The line for channels above turns anything but 1 into stereo, so a count of 0 is put
        // back for buffer_create to judge.
        if (le_u16(h + 22) == 0) fmt.channels = 0;
    }
    int buffer = -1;
    // The size cap also keeps the cast to int positive, and a rate above the int range turns
    // negative and fails here.
    if (header_read && size > 0 && size <= max_sound_bytes && fmt.rate > 0)
        buffer = mixer->buffer_create(fmt, static_cast<int>(size));
    if (buffer < 0) {
        notify("fail", "fail in csb");
        return -1;
    }
    int len = 0;
    void* p = mixer->buffer_lock(buffer, &len);
    const long here = std::ftell(f);
    // Check the size against the file before reading, so a damaged size cannot run past it.
    size_t got = 0;
    if (p && here >= 0 && file_size - here >= static_cast<long>(size))
        got = std::fread(p, 1, size, f);
    mixer->buffer_unlock(buffer);
    // Since size is above 0, a failed lock or a file that is too short leaves got at 0 and ends
    // here too.
    if (got != size) {
        mixer->buffer_release(buffer);
        notify("fail", "fail in readdata");
        return -1;
    }
    // Stored only after a complete read, so a failed entry keeps -1 and sfx_start refuses it.
    masters[i] = buffer;
    return 1;
}

} // namespace

int Sound_Init() {
    if (!dosound) return 1;
    clear_tables();
    mixer = plat().audio;
    if (!mixer || !mixer->open()) {
        mixer = nullptr;
        return 0;
    }
    soundpresent = true;
    return 1;
}

int Sound_LoadTag(const char* path) {
    if (!soundpresent) return 1;
    std::FILE* f = file_open(path, "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long file_size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::uint8_t head[8];
    std::uint32_t n = 0;
    std::vector<std::uint8_t> table;
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
    if (ok) {
        n = le_u32(head);
        // Only the first sfx_max_sounds entries have a master slot; the rest are ignored.
        if (n > sfx_max_sounds) n = sfx_max_sounds;
        // With the count capped at 256, the table takes at most 13,312 bytes, whatever the head
        // says.
        table.resize(static_cast<size_t>(n) * entry_size);
        ok = n == 0 || std::fread(table.data(), 1, table.size(), f) == table.size();
    }
    if (!ok) {
        notify("fail", "fail in csb");
        std::fclose(f);
        return -1;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        // For entry 2 the offset is read from table bytes 152 to 155.
        const std::uint32_t offset = le_u32(&table[i * entry_size + 48]);
        if (load_entry(f, file_size, static_cast<int>(i), offset) < 0) {
            std::fclose(f);
            return -1;
        }
    }
    std::fclose(f);
    return 1;
}

int Sound_Close() {
    if (!soundpresent) return 1;
    int ok = 1;
    // Voices go before masters because they share the masters' samples, and a release reports the
    // references left. A non-zero result is remembered, but the rest are still released.
    for (int& v : voices) {
        if (v >= 0 && mixer->buffer_release(v) != 0) ok = 0;
        v = -1;
    }
    for (int& m : masters) {
        if (m >= 0 && mixer->buffer_release(m) != 0) ok = 0;
        m = -1;
    }
    mixer->close();
    mixer = nullptr;
    soundpresent = false;
    lastvoice = -1;
    return ok;
}

// Reaping first makes room in the table. A voice that is not yet playing counts as finished, so
// start it with sfx_voice_play before the next sfx_start or sfx_update, or it is released.
int sfx_start(int sound) {
    if (!soundpresent) return -1;
    sfx_reap();
    if (sound < 0 || sound >= sfx_max_sounds || masters[sound] < 0) return -1;
    for (int v = 0; v < sfx_max_voices; ++v) {
        if (voices[v] >= 0) continue;
        voices[v] = mixer->buffer_duplicate(masters[sound]);
        if (voices[v] < 0) notify("hey", "duplicate buffer fail!");
        return v;
    }
    return -1;
}

int sfx_voice_play(int voice, int frequency, int pan, int volume, int loop) {
    if (!soundpresent) return 1;
    if (!voice_ok(voice)) return 1;
    const int b = voices[voice];
    const int status = mixer->buffer_status(b);
    // Test for an error before the mask: -1 has every bit set and would pass as playing.
    if (status < 0) return 0;
    // A voice already playing keeps its pan, rate and volume; the new values are ignored.
    if (status & audio_status_playing) return 1;
    mixer->buffer_set_pan(b, pan);
    mixer->buffer_set_frequency(b, frequency);
    mixer->buffer_set_volume(b, volume);
    return mixer->buffer_play(b, loop != 0) ? 1 : 0;
}

void sfx_play(int sound) {
    const int v = sfx_start(sound);
    lastvoice = v; // a dropped play leaves nothing for sfx_wait to wait on
    if (v < 0) return;
    if (!sfx_voice_play(v, 0, 0, 0, 0)) notify("Error", "sound play failed");
}

// Works on a silent voice too, but sfx_voice_play sets pan, frequency and volume again when it
// starts one.
int sfx_voice_pan(int voice, int pan) {
    if (!soundpresent) return 1;
    if (voice_ok(voice)) mixer->buffer_set_pan(voices[voice], pan);
    return 1;
}

int sfx_voice_frequency(int voice, int frequency) {
    if (!soundpresent) return 1;
    if (voice_ok(voice)) mixer->buffer_set_frequency(voices[voice], frequency);
    return 1;
}

int sfx_voice_volume(int voice, int volume) {
    if (!soundpresent) return 0;
    if (voice_ok(voice)) mixer->buffer_set_volume(voices[voice], volume);
    return 0;
}

int sfx_voice_playing(int voice) {
    if (!soundpresent) return 0;
    if (!voice_ok(voice)) return -1;
    const int status = mixer->buffer_status(voices[voice]);
    if (status < 0) return -1;
    return (status & audio_status_playing) ? 1 : 0;
}

void sfx_voice_stop(int voice) {
    if (!soundpresent) return;
    // Compared with 1 because -1 would also count as true. The slot stays taken until the next
    // reap.
    if (sfx_voice_playing(voice) == 1) mixer->buffer_stop(voices[voice]);
}

void sfx_reap() {
    if (!soundpresent) return;
    for (int& v : voices) {
        if (v < 0) continue;
        const int status = mixer->buffer_status(v);
        if (status < 0) break;
        if (!(status & audio_status_playing)) {
            mixer->buffer_release(v);
            v = -1;
        }
    }
}

void sfx_wait() {
    if (!soundpresent || lastvoice < 0) return;
    // Give the processor away between looks: the mixer runs on (the headless mixer only
    // moves when the clock does).
    while (sfx_voice_playing(lastvoice) == 1) plat().clock->sleep_ms(2);
}

void sfx_update() {
    sfx_reap();
}

int sfx_loaded_count() {
    int n = 0;
    for (int m : masters)
        if (m >= 0) ++n;
    return n;
}

int sfx_last_voice() {
    return lastvoice;
}
