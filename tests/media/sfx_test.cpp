// Sound effects over the headless mixer: the bank reader, the voice table and what the
// mixer makes of pan, volume and frequency.
#include "media/sfx.h"

#include "app/numbers.h"
#include "app/tunables/sound.h"
#include "content/writers/soundbank.h"
#include "content/writers/wav.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/headless/headless.h"
#include "platform/mixer/mixer.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A constant (DC) sound of the given length: its level is easy to find in the mix.
soundbank_sound dc_sound(const char* name, double seconds, int level = 8192, int rate = 22050) {
    // Only name, rate and data are set. The other fields keep soundbank_sound's defaults, so the
    // 16-bit samples built here rely on those defaults describing them.
    soundbank_sound s;
    s.name = name;
    s.rate = rate;
    // The length is truncated to whole frames: 0.05 s at 22050 Hz is 1102.5, so 1102 frames, while
    // 0.5 s gives exactly 11025.
    std::vector<std::int16_t> pcm(static_cast<size_t>(seconds * rate),
                                  static_cast<std::int16_t>(level));
    s.data = pcm16_bytes(pcm);
    return s;
}

std::string write_file(const std::string& dir, const char* name,
                       const std::vector<std::uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to a loader. Opening truncates, which lets a test reuse one file name for
    // several banks.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void advance_ms(int ms) {
    // The clock counts microseconds, and the widening cast comes before the multiplication. The
    // deadline is relative to now, so successive calls add up.
    plat().clock->wait_until(plat().clock->micros() + static_cast<std::uint64_t>(ms) * 1000);
}

// Captures what the mixer renders over ms milliseconds; returns interleaved stereo frames.
std::vector<std::int16_t> capture_ms(const std::string& dir, int ms) {
    const std::string path = dir + "/cap.wav";
    // The checks here are EXPECT because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(audio_capture_to(path.c_str()));
    advance_ms(ms);
    // The capture has to be closed before the file is read back, so that the WAV is complete when
    // it is parsed.
    audio_capture_close();
    wav_info w;
    EXPECT_TRUE(wav_parse(read_file(path), w));
    EXPECT_EQ(w.channels, 2);
    std::vector<std::int16_t> s(w.data.size() / 2);
    // Left is at even indices and right at odd ones. At the device's 44100 Hz, 100 ms is 4410
    // frames, or 8820 values.
    for (size_t i = 0; i < s.size(); ++i) s[i] = le_i16(&w.data[2 * i]);
    return s;
}

class SfxTest : public testing::Test {
protected:
    // Each test gets its own audio service. dosound is set before any Sound_Init, and
    // SoundOffDoesNothing overrides it afterwards.
    void SetUp() override {
        plat().audio = headless_audio_create();
        dosound = 1;
        dir = test_temp_dir();
    }
    void TearDown() override {
        // Runs with dosound as the test left it, and also after a test that has closed sound
        // itself, so Sound_Close must return 1 with sound off and when called a second time.
        EXPECT_EQ(Sound_Close(), 1);
        dosound = 1;
    }
    // Loads a bank of these sounds; returns Sound_LoadTag's result.
    int load(const std::vector<soundbank_sound>& sounds) {
        EXPECT_EQ(Sound_Init(), 1);
        // The path string is a temporary that lives until the call returns, so Sound_LoadTag may
        // use the pointer only during the call as far as this helper guarantees.
        return Sound_LoadTag(write_file(dir, "sound.tag", soundbank_write(sounds)).c_str());
    }
    std::string dir;
};

// Checks the three states of a slot: 1 is playing, 0 is ended but still held, and -1 is empty.
// Only the 0.1 s sound on voice 0 can end during the test, since the others last 5 s, so the slot
// that comes free is known.
TEST_F(SfxTest, NinthPlayIsDroppedUntilAVoiceIsReaped) {
    std::vector<soundbank_sound> bank = {dc_sound("short", 0.1), dc_sound("long", 5.0)};
    ASSERT_EQ(load(bank), 1);
    sfx_play(0);
    for (int i = 1; i < sfx_max_voices; ++i) sfx_play(1);
    for (int v = 0; v < sfx_max_voices; ++v) EXPECT_EQ(sfx_voice_playing(v), 1) << v;
    sfx_play(1);
    EXPECT_EQ(sfx_last_voice(), -1) << "all voices busy: the ninth play is dropped";

    // A dropped play leaves nothing to wait for: sfx_wait must not move the clock.
    const std::uint64_t before = plat().clock->micros();
    sfx_wait();
    EXPECT_EQ(plat().clock->micros(), before);

    advance_ms(200); // the short sound on voice 0 has ended
    EXPECT_EQ(sfx_voice_playing(0), 0);
    sfx_reap();
    EXPECT_EQ(sfx_voice_playing(0), -1) << "reaped: the slot is empty";
    sfx_play(1);
    EXPECT_EQ(sfx_last_voice(), 0) << "the freed slot takes the next play";
}

// The tone lasts 1 s, so the first voice is still sounding throughout the second capture, 100 to
// 200 ms in. Index 1000 is the left side of frame 500, and the expected levels are 5999 for one
// voice and 11999 for two.
TEST_F(SfxTest, SamePlayedTwiceOverlapsAndDoublesTheLevel) {
    ASSERT_EQ(load({dc_sound("tone", 1.0, 6000)}), 1);
    sfx_play(0);
    std::vector<std::int16_t> one = capture_ms(dir, 100);
    sfx_play(0);
    EXPECT_EQ(sfx_last_voice(), 1);
    EXPECT_EQ(sfx_voice_playing(0), 1);
    EXPECT_EQ(sfx_voice_playing(1), 1);
    std::vector<std::int16_t> two = capture_ms(dir, 100);
    ASSERT_GT(two.size(), 1000u);
    EXPECT_NEAR(one[1000], 6000 * 32767 / 32768, 2);
    EXPECT_NEAR(two[1000], 12000 * 32767 / 32768, 2);
}

// The sound is 11025 frames at 22050 Hz, or 500000 microseconds. The upper bound leaves 20 ms for
// the steps in which sfx_wait yields. The voice then reads 0, not -1, because waiting does not
// reap it.
TEST_F(SfxTest, WaitYieldsUntilTheLastPlayHasEnded) {
    ASSERT_EQ(load({dc_sound("half", 0.5)}), 1);
    const std::uint64_t before = plat().clock->micros();
    sfx_play(0);
    sfx_wait();
    EXPECT_EQ(sfx_voice_playing(sfx_last_voice()), 0);
    EXPECT_GE(plat().clock->micros() - before, 500000u);
    EXPECT_LT(plat().clock->micros() - before, 520000u);
}

// Volume and pan are in hundredths of a decibel: -600 is -6 dB, a gain of 10^(-0.3) = 0.5012. Pan
// only attenuates the opposite side, so a pan of 600 lowers left to 0.5012 and keeps right at full
// level.
TEST_F(SfxTest, VolumePanAndFrequencyInTheMix) {
    ASSERT_EQ(load({dc_sound("dc", 1.0, 16384)}), 1);
    struct row {
        int volume, pan;
        double left, right; // expected gain of each side
    };
    // clang-format off
    const row rows[] = {
        //  volume    pan       left    right
        {      0,      0,      1.0,    1.0},
        {   -600,      0,      0.5012, 0.5012},
        {      0, -10000,      1.0,    0.0},
        {      0,  10000,      0.0,    1.0},
        {      0,    600,      0.5012, 1.0},
        { -10000,      0,      0.0,    0.0},
    };
    // clang-format on
    for (const row& r : rows) {
        const int v = sfx_start(0);
        ASSERT_GE(v, 0);
        // The arguments after the voice are frequency, pan, volume and loop, so pan comes before
        // volume, unlike in the table. Frequency 0 plays at the sound's own rate.
        ASSERT_EQ(sfx_voice_play(v, 0, r.pan, r.volume, 1), 1);
        std::vector<std::int16_t> s = capture_ms(dir, 50);
        ASSERT_GT(s.size(), 200u);
        EXPECT_NEAR(s[200], 16384 * r.left, 3) << r.volume << " " << r.pan;
        EXPECT_NEAR(s[201], 16384 * r.right, 3) << r.volume << " " << r.pan;
        // Without the stop, the looping voice would go on sounding and add its level to the next
        // row's capture.
        sfx_voice_stop(v);
        sfx_reap();
    }
    // Frequency: 11025 frames played at 22050 Hz last 0.5 s; at 11025 Hz twice as long.
    for (int hz : {0, 11025, 44100}) {
        const int v = sfx_start(0);
        ASSERT_EQ(sfx_voice_play(v, hz, 0, 0, 0), 1);
        // The sound has 22050 frames, so the runs last 1 s, 2 s and 0.5 s. Capturing 2.5 s holds
        // even the slowest one to its end.
        std::vector<std::int16_t> s = capture_ms(dir, 2500);
        size_t sounding = 0;
        // Counts left samples only. The constant level is never zero while the voice sounds, so
        // the count is its length in device frames: 44100, 88200 and 22050 for the three rates.
        for (size_t i = 0; i < s.size(); i += 2) sounding += s[i] != 0;
        const double expect = 22050.0 / (hz ? hz : 22050) * 44100;
        EXPECT_NEAR(static_cast<double>(sounding), expect, 2) << hz;
        sfx_reap();
    }
}

TEST_F(SfxTest, ResamplingFollowsAWaveform) {
    // A 441 Hz sine at 8 kHz, 8-bit stereo, comes out as a 441 Hz sine at the device rate.
    soundbank_sound s;
    s.name = "sine";
    s.channels = 2;
    s.bits = 8;
    s.rate = 8000;
    for (int i = 0; i < 8000; ++i) {
        // 8-bit samples are unsigned with silence at 128, so this sine runs from 28 to 228.
        const auto b =
            static_cast<std::uint8_t>(128 + std::lrint(100 * std::sin(2 * pi * 441 * i / 8000.0)));
        s.data.push_back(b);
        s.data.push_back(b);
    }
    ASSERT_EQ(load({s}), 1);
    sfx_play(0);
    std::vector<std::int16_t> out = capture_ms(dir, 500);
    double err = 0;
    // The output is compared sample by sample, so pitch, level and phase must all match. The
    // wanted amplitude is about 25599 and a period is 100 device frames, so a lag of a single
    // frame would already give an error near 1600, above the limit of 900.
    for (size_t i = 1000; i < 5000; ++i) {
        const double want =
            100.0 / 128.0 * 32767 * std::sin(2 * pi * 441 * static_cast<double>(i) / 44100.0);
        err = std::max(err, std::fabs(out[2 * i] - want));
    }
    EXPECT_LT(err, 900.0) << "within the 8-bit source's own step plus interpolation";
}

// With sound off the calls still report success, and a bank that does not exist loads with 1
// because it is never needed. sfx_voice_playing gives 0 here, whereas an empty slot gives -1 when
// sound is on.
TEST_F(SfxTest, SoundOffDoesNothing) {
    dosound = 0;
    EXPECT_EQ(Sound_Init(), 1);
    EXPECT_EQ(Sound_LoadTag("no such file"), 1);
    sfx_play(0);
    EXPECT_EQ(sfx_start(0), -1);
    EXPECT_EQ(sfx_voice_play(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(sfx_voice_pan(0, 0), 1);
    EXPECT_EQ(sfx_voice_frequency(0, 0), 1);
    EXPECT_EQ(sfx_voice_volume(0, 0), 0);
    EXPECT_EQ(sfx_voice_playing(0), 0);
    sfx_wait();
    EXPECT_EQ(sfx_loaded_count(), 0);
}

// A missing bank is told apart from a damaged one: 0 here, -1 in the next test, and 1 for a full
// load.
TEST_F(SfxTest, MissingBankIsZero) {
    EXPECT_EQ(Sound_Init(), 1);
    EXPECT_EQ(Sound_LoadTag((dir + "/none.tag").c_str()), 0);
}

TEST_F(SfxTest, DamagedBankKeepsTheSoundsBeforeTheDamage) {
    const std::vector<soundbank_sound> sounds = {dc_sound("a", 0.05), dc_sound("b", 0.05),
                                                 dc_sound("c", 0.05), dc_sound("d", 0.05)};
    const std::vector<std::uint8_t> good = soundbank_write(sounds);
    // Taken from the undamaged bank, since the rows below patch copies at offsets from this
    // record. Index 2 is the third sound, so damage there leaves sounds 0 and 1 loadable.
    const std::uint32_t rec2 = soundbank_record_offset(good, 2);
    struct row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int loaded;
        const char* message;
    };
    // The table starts at byte 8 with 52 bytes per sound and the record offset at byte 48 of an
    // entry, so the third sound's offset is at 8 + 104 + 48 = 160. Cutting the file to 30 bytes
    // ends it inside the first entry, so nothing loads.
    const row rows[] = {
        {"bits per sample 12", [&](auto& b) { b[rec2 + 98] = 12; }, 2, "fail in csb"},
        {"no channels", [&](auto& b) { b[rec2 + 86] = 0; }, 2, "fail in csb"},
        {"block align wrong", [&](auto& b) { b[rec2 + 96] = 3; }, 2, "fail in csb"},
        {"record offset past the end",
         [&](auto& b) { store_le_u32(&b[8 + 52 * 2 + 48], 0x7FFFFFF0u); }, 2, "fail in csb"},
        {"data size past the end", [&](auto& b) { store_le_u32(&b[rec2 + 104], 0x00F00000u); }, 2,
         "fail in readdata"},
        {"file cut inside the third sound", [&](auto& b) { b.resize(rec2 + 120); }, 2,
         "fail in readdata"},
        {"table cut short", [&](auto& b) { b.resize(30); }, 0, "fail in csb"},
        {"count far too big", [&](auto& b) { store_le_u32(&b[0], 0xFFFFFFFFu); }, 0, "fail in csb"},
    };
    for (const row& r : rows) {
        std::vector<std::uint8_t> bank = good;
        r.damage(bank);
        ASSERT_EQ(Sound_Init(), 1);
        // The count is compared as a difference because boxes from earlier rows remain in it. Each
        // damaged bank must raise exactly one.
        const int boxes = headless_box_count();
        testing::internal::CaptureStderr();
        const int result = Sound_LoadTag(write_file(dir, "bad.tag", bank).c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1) << r.what;
        EXPECT_EQ(sfx_loaded_count(), r.loaded) << r.what;
        EXPECT_EQ(headless_box_count(), boxes + 1) << r.what;
        EXPECT_NE(err.find(std::string("fail: ") + r.message), std::string::npos)
            << r.what << ": " << err;
        // The game goes on with what loaded.
        if (r.loaded) {
            // Sound 1 is the last one before the damage. The clock does not move between the play
            // and the check, so even this 0.05 s sound must still be playing.
            sfx_play(1);
            EXPECT_EQ(sfx_voice_playing(sfx_last_voice()), 1) << r.what;
        }
        EXPECT_EQ(Sound_Close(), 1);
    }
}

// The buffer is 32768 bytes, or 16384 mono 16-bit frames, and positions are in bytes. After 100 ms
// the position is 8820. After 400 ms, 17640 frames have played, which is 1256 past the end, so it
// reads 2512.
TEST(MixerTest, StreamLoopsAndReportsItsPosition) {
    audio_service* a = headless_audio_create();
    pcm_format f;
    f.rate = 44100;
    ASSERT_TRUE(a->stream_create(f, 32768));
    std::vector<std::int16_t> pcm(16384, 1000);
    ASSERT_TRUE(a->stream_write(0, pcm.data(), 32768));
    ASSERT_TRUE(a->stream_play(true));
    advance_ms(100); // 4410 frames
    EXPECT_EQ(a->stream_position(), 4410 * 2);
    advance_ms(300); // 17640 frames: past the 16384-frame end, wrapped
    EXPECT_EQ(a->stream_position(), (17640 - 16384) * 2);
    EXPECT_TRUE(a->stream_playing());
    ASSERT_TRUE(a->stream_stop());
    a->stream_release();
    EXPECT_FALSE(a->stream_playing());
}

// Each row breaks one rule and keeps the rest consistent, so one check cannot hide another. Three
// channels come with a matching align of 6, for example, while the fourth row has valid mono
// 16-bit values and only the align wrong.
TEST(MixerTest, RejectsFormatsItCannotPlay) {
    // clang-format off
    const pcm_format bad[] = {
        //ch  rate    bits align
        {0,   22050,  16,  2},
        {3,   22050,  16,  6},
        {1,   22050,  12,  2},
        {1,   22050,  16,  4},
        {1,   50,     16,  2},
        {2,   900000, 16,  4},
    };
    // clang-format on
    audio_service* a = headless_audio_create();
    for (const pcm_format& f : bad)
        EXPECT_EQ(a->buffer_create(f, 1024), -1) << f.channels << " " << f.bits;
}

} // namespace
