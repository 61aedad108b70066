// Writes the seed corpora: small sound banks (mono and stereo, 8 and 16 bit, one and
// several sounds) into DIR/tag and small Standard MIDI files into DIR/mid.
#include "content/writers/smf.h"
#include "content/writers/soundbank.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
void put(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
soundbank_sound sound(int channels, int bits, int frames) {
    soundbank_sound s;
    s.name = "seed";
    s.channels = channels;
    s.bits = bits;
    s.rate = 11025;
    s.data.assign(static_cast<size_t>(frames * channels * bits / 8), 0x40);
    return s;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: media_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir / "tag");
    fs::create_directories(dir / "mid");
    put(dir / "tag" / "one.tag", soundbank_write({sound(1, 16, 20)}));
    put(dir / "tag" / "mixed.tag",
        soundbank_write({sound(1, 8, 10), sound(2, 16, 12), sound(2, 8, 5)}));
    put(dir / "tag" / "empty.tag", soundbank_write({}));
    smf_track t;
    t.tempo(0, 100);
    t.program(0, 0, 40);
    t.control(0, 0, 7, 100);
    for (int i = 0; i < 8; ++i) t.note(static_cast<std::uint32_t>(i * 96), 90, 0, 60 + i, 90);
    smf_track u;
    u.name("two");
    u.note(0, 400, 1, 48, 70);
    put(dir / "mid" / "one.mid", smf_write(96, {t}));
    put(dir / "mid" / "two.mid", smf_write(480, {t, u}));
    return 0;
}
