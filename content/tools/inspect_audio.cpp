// rinkdata inspect for the audio files: the sound bank as the game loads it (through the
// engine's reader on the headless mixer), and MIDI files as the music player checks them.
#include "content/tools/inspect_audio.h"

#include "app/tunables/sound.h"
#include "media/midi.h"
#include "media/sfx.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> read_all(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A little-endian field of 2 or 4 bytes; bytes past the end of the file read as zero.
std::uint32_t le(const std::vector<std::uint8_t>& b, size_t at, int bytes) {
    std::uint8_t field[4] = {};
    for (int i = 0; i < bytes && at + static_cast<size_t>(i) < b.size(); ++i)
        field[i] = b[at + static_cast<size_t>(i)];
    return le_u32(field);
}

} // namespace

int inspect_tag(const char* filename, const inspect_options& opt) {
    plat().audio = headless_audio_create();
    dosound = 1;
    if (!Sound_Init()) return 1;
    const int result = Sound_LoadTag(filename);
    std::printf("result %d\n", result);
    std::printf("nsound %d\n", sfx_loaded_count());
    const std::vector<std::uint8_t> b = read_all(filename);
    const std::uint32_t n = le(b, 0, 4);
    for (std::uint32_t i = 0; opt.verbose && i < n && i < sfx_max_sounds; ++i) {
        const size_t rec = le(b, 8 + 52 * i + 48, 4);
        char name[49] = {};
        for (int k = 0; k < 48 && 8 + 52 * i + k < b.size(); ++k)
            name[k] = static_cast<char>(b[8 + 52 * i + k]);
        std::printf("sound %u channels %u rate %u bits %u bytes %u name %s\n", i,
                    le(b, rec + 86, 2), le(b, rec + 88, 4), le(b, rec + 98, 2), le(b, rec + 104, 4),
                    name);
    }
    Sound_Close();
    return result == 1 ? 0 : 1;
}

int inspect_mid(const char* filename, const inspect_options&) {
    const std::vector<std::uint8_t> b = read_all(filename);
    int division = 0;
    const bool ok = midi_file_check(b.data(), b.size(), &division);
    std::printf("valid %d\n", ok ? 1 : 0);
    if (!ok) return 1;
    std::printf("format %u\n", be_u16(&b[8]));
    std::printf("ntrack %u\n", be_u16(&b[10]));
    std::printf("division %d\n", division);
    return 0;
}
