// Writes the seed corpora: small sound banks (mono and stereo, 8 and 16 bit, one and
// several sounds) into DIR/tag, small Standard MIDI files into DIR/mid, cut-scene sound
// tracks (one fill, several, stereo, a longer format record) into DIR/sag and small MPEG-1
// videos (intra pictures only, predicted ones, no end code, a system stream) into DIR/mpg.
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "content/writers/smf.h"
#include "content/writers/soundbank.h"

#include <cmath>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. It doesn't create folders: p's folder must exist already, or nothing is written.
void put(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Makes a sine of peak 9000, well inside 16 bits, that repeats about every 126 samples (2 pi /
// 0.05). The count is the total length of the sample array and isn't multiplied by channels; 0
// gives an empty track.
sag_track track(int channels, int samples, int format_length) {
    sag_track t;
    t.channels = channels;
    t.format_length = format_length;
    t.samples.resize(static_cast<size_t>(samples));
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] = static_cast<std::int16_t>(9000 * std::sin(static_cast<double>(i) * 0.05));
    return t;
}
// Makes n RGB pictures of w by h and encodes them. Callers pass sizes that are multiples of 16, so
// a picture is made of whole macroblocks.
std::vector<std::uint8_t> video(int w, int h, int n, int gop, bool end) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < n; ++i) {
        std::vector<std::uint8_t> p(static_cast<size_t>(w) * h * 3);
        // The cast wraps at 256: byte 40 of picture 0 is 280 - 256 = 24. Adding 40 per picture
        // makes neighbouring pictures differ, which gives the predicted ones something to encode.
        for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<std::uint8_t>(k * 7 + i * 40);
        pictures.push_back(p);
    }
    mpeg_options o;
    o.gop = gop;
    o.end = end;
    o.quality = 8;
    return mpeg_write(w, h, pictures, o);
}
// The video as one MPEG-1 pack with a single video packet.
std::vector<std::uint8_t> system_stream(const std::vector<std::uint8_t>& es) {
    std::vector<std::uint8_t> out = {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1};
    // The packet length counts what follows the length field: the 0x0F byte and then the stream,
    // hence the 1. It is stored high byte first in 16 bits, so 300 bytes of video give 301, stored
    // as 1 and 45. The stream may therefore be at most 65534 bytes long.
    const size_t len = es.size() + 1;
    const std::uint8_t pes[7] = {
        0, 0, 1, 0xE0, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len), 0x0F};
    out.insert(out.end(), pes, pes + 7);
    out.insert(out.end(), es.begin(), es.end());
    const std::uint8_t end[4] = {0, 0, 1, 0xB9};
    out.insert(out.end(), end, end + 4);
    return out;
}
soundbank_sound sound(int channels, int bits, int frames) {
    soundbank_sound s;
    s.name = "seed";
    s.channels = channels;
    s.bits = bits;
    s.rate = 11025;
    // The size is in bytes: 12 frames of 16-bit stereo take 12 * 2 * 16 / 8 = 48. Every byte is
    // the same, so the sound holds one constant level.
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
    // The folders come first because put can't make them.
    fs::create_directories(dir / "tag");
    fs::create_directories(dir / "mid");
    fs::create_directories(dir / "sag");
    fs::create_directories(dir / "mpg");
    put(dir / "tag" / "one.tag", soundbank_write({sound(1, 16, 20)}));
    put(dir / "tag" / "mixed.tag",
        soundbank_write({sound(1, 8, 10), sound(2, 16, 12), sound(2, 8, 5)}));
    put(dir / "tag" / "empty.tag", soundbank_write({}));
    smf_track t;
    t.tempo(0, 100);
    t.program(0, 0, 40);
    t.control(0, 0, 7, 100);
    // The eight notes start 96 apart, the same number that one.mid passes to smf_write. The track
    // is used again under 480 in two.mid, so equal events are read against a different division.
    for (int i = 0; i < 8; ++i) t.note(static_cast<std::uint32_t>(i * 96), 90, 0, 60 + i, 90);
    smf_track u;
    u.name("two");
    u.note(0, 400, 1, 48, 70);
    put(dir / "mid" / "one.mid", smf_write(96, {t}));
    put(dir / "mid" / "two.mid", smf_write(480, {t, u}));
    put(dir / "sag" / "short.sag", sag_write(track(1, 300, 16)));
    // This is 25076 samples: three whole stretches of 2 * 4096 and 500 more, so the track ends
    // part of the way through a stretch.
    put(dir / "sag" / "halves.sag", sag_write(track(1, 2 * 4096 * 3 + 500, 16)));
    put(dir / "sag" / "stereo.sag", sag_write(track(2, 9000, 16)));
    put(dir / "sag" / "long-format.sag", sag_write(track(1, 1000, 24)));
    put(dir / "sag" / "empty.sag", sag_write(track(1, 0, 16)));
    put(dir / "mpg" / "intra.mpg", video(32, 32, 3, 1, true));
    put(dir / "mpg" / "predicted.mpg", video(48, 32, 5, 3, true));
    put(dir / "mpg" / "open-ended.mpg", video(16, 16, 2, 1, false));
    // The elementary stream is built first, since the packet header needs its length.
    put(dir / "mpg" / "system.mpg", system_stream(video(32, 16, 2, 2, true)));
    return 0;
}
