/*
 * Mixes a tune and timed sounds from the bank into one mono 16-bit track. A mixer without a device
 * is stepped block by block, so time advances only as samples are asked for. A bank sound is
 * loaded once, at its first cue, into a master buffer, and each cue then plays a duplicate of it,
 * so a sound can overlap itself. The stereo blocks are folded to mono, faded and clipped on the
 * way out. A missing SoundFont, tune or sound costs only its own part of the mix.
 */
#include "content/stock/movies/soundtrack.h"

#include "platform/bytes.h"
#include "platform/midi.h"
#include "platform/mixer/mixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The game's mixer with no device behind it: rendered block by block on demand.
class offline_mixer final : public audio_mixer {
public:
    bool open() override { return true; }
    void close() override {}
    int device_rate() override { return soundtrack_rate; }
};

// A file that cannot be opened gives an empty vector, not an error; load_bank_sound turns an empty
// bank away by its size test.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Sound bank entries as the game reads them: a table of 52-byte entries after an 8-byte
// head, each pointing at a record whose wave header follows 64 bytes in.
constexpr size_t bank_entry = 52, bank_record_skip = 64, wav_header = 44;

// Copies one bank entry into a new mixer buffer and returns its handle, or -1 when the index, an
// offset or the length does not fit the bank. For sound 2 the entry starts at 8 + 2 * 52 = 112 and
// its record offset is read at byte 160.
int load_bank_sound(offline_mixer& mixer, const std::vector<std::uint8_t>& bank, int sound) {
    if (bank.size() < 8 || sound < 0 || static_cast<std::uint32_t>(sound) >= le_u32(&bank[0]))
        return -1;
    const size_t entry = 8 + static_cast<size_t>(sound) * bank_entry;
    if (entry + bank_entry > bank.size()) return -1;
    const size_t at = le_u32(&bank[entry + 48]) + bank_record_skip;
    // Must come before the length test below, whose subtraction would wrap round if the header ran
    // past the end of the bank.
    if (at + wav_header > bank.size()) return -1;
    const std::uint8_t* h = &bank[at];
    pcm_format fmt;
    fmt.channels = le_u16(h + 22) == 1 ? 1 : 2;
    fmt.rate = static_cast<int>(le_u32(h + 24));
    fmt.block_align = le_u16(h + 32);
    fmt.bits = le_u16(h + 34);
    const std::uint32_t size = le_u32(h + 40);
    if (size == 0 || size > bank.size() - at - wav_header) return -1;
    const int buffer = mixer.buffer_create(fmt, static_cast<int>(size));
    if (buffer < 0) return -1;
    int len = 0;
    void* p = mixer.buffer_lock(buffer, &len);
    if (p) std::copy(h + wav_header, h + wav_header + size, static_cast<std::uint8_t*>(p));
    mixer.buffer_unlock(buffer);
    return buffer;
}

} // namespace

std::vector<short> render_soundtrack(const std::string& root, const soundtrack_plan& plan,
                                     std::string* warn) {
    offline_mixer mixer;
    // Declared after the mixer, so it is destroyed first: the service holds on to the mixer's
    // address.
    std::unique_ptr<midi_service> music;
    std::vector<std::uint8_t> song;
    if (plan.tune) {
        song = read_file(root + "/sound/" + plan.tune);
        music.reset(fluidsynth_midi_create(&mixer, false));
        if (!music->init()) {
            if (warn) *warn = "no SoundFont: the movies' sound tracks have no music";
            music.reset();
        } else if (!music->load(song.data(), song.size())) {
            if (warn) *warn = std::string("cannot play sound/") + plan.tune;
            music.reset();
        } else {
            music->set_plays(0);
            music->play(0);
        }
    }
    const std::vector<std::uint8_t> bank = read_file(root + "/sound/sound.tag");
    // Remembering -1 keeps a sound that failed to load from being tried again at each of its cues.
    std::vector<int> masters(audio_max_sounds, -2); // -2 not loaded yet, -1 none
    // The plan is const, so a copy is sorted; the render loop walks it with a single index and
    // would hold back early cues listed after later ones.
    std::vector<sound_cue> cues = plan.cues;
    std::stable_sort(cues.begin(), cues.end(),
                     [](const sound_cue& a, const sound_cue& b) { return a.at < b.at; });

    const int total = static_cast<int>(plan.seconds * soundtrack_rate);
    std::vector<short> out(static_cast<size_t>(total > 0 ? total : 0));
    constexpr int block = 256;
    std::int16_t stereo[2 * block];
    std::vector<int> voices;
    size_t next_cue = 0;
    for (int done = 0; done < total; done += block) {
        const double now = static_cast<double>(done) / soundtrack_rate;
        // Cues start on block boundaries, up to 256 samples (about 12 ms) late: one at 0.2 s is
        // sample 4410 and starts with the block at 4608.
        for (; next_cue < cues.size() && cues[next_cue].at <= now; ++next_cue) {
            const sound_cue& c = cues[next_cue];
            if (c.sound < 0 || c.sound >= audio_max_sounds) continue;
            int& m = masters[static_cast<size_t>(c.sound)];
            if (m == -2) m = load_bank_sound(mixer, bank, c.sound);
            if (m < 0) continue;
            const int v = mixer.buffer_duplicate(m);
            if (v < 0) continue;
            // The volume is in hundredths of a decibel: a gain of 0.5 gives -602. The floor keeps
            // a zero gain from becoming minus infinity; it gives -8000.
            const float g = std::max(c.gain, 1e-4f);
            mixer.buffer_set_volume(v, static_cast<int>(std::lround(2000.0 * std::log10(g))));
            mixer.buffer_set_pan(v, c.pan);
            mixer.buffer_play(v, false);
            voices.push_back(v);
        }
        // The last block may be short: 16 seconds are 352800 samples, 1378 full blocks and one of
        // 32.
        const int n = std::min(block, total - done);
        mixer.render(stereo, n, soundtrack_rate);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(done + i) / soundtrack_rate;
            double fade = 1;
            if (plan.fade_in > 0 && t < plan.fade_in) fade = t / plan.fade_in;
            // Where the two fades overlap the smaller factor wins. With 16 seconds and a fade_out
            // of 2, the factor at 15 s is 0.5.
            if (plan.fade_out > 0 && plan.seconds - t < plan.fade_out)
                fade = std::min(fade, (plan.seconds - t) / plan.fade_out);
            const double s = (stereo[2 * i] + stereo[2 * i + 1]) * 0.5 * fade;
            out[static_cast<size_t>(done + i)] =
                static_cast<short>(std::clamp(std::lround(s), -32768L, 32767L));
        }
        // Finished voices give their slots back.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](int v) {
                                        const bool over =
                                            !(mixer.buffer_status(v) & audio_status_playing);
                                        // Releasing inside the predicate works because remove_if
                                        // calls it exactly once per element. Masters are not in
                                        // this list, so they stay loaded for later cues.
                                        if (over) mixer.buffer_release(v);
                                        return over;
                                    }),
                     voices.end());
    }
    if (music) music->close();
    return out;
}
