// The cut-scenes' sound tracks: the IMA ADPCM decoder against codes worked out by hand, the
// .sag header checks, and the stream's half-by-half refills, first on a mixer whose play
// position the test moves by hand, then heard through the headless mixer.
#include "media/movie_sag.h"

#include "app/paths.h"
#include "content/writers/sag_writer.h"
#include "content/writers/wav.h"
#include "media/movie_adpcm.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// From predictor 0 and step index 0 (step 7). The difference of each code comes from the
// step before it, not from the step of the index the code moves to.
TEST(ImaDecoder, DecodesCodesAsWorkedOutByHand) {
    struct step_case {
        int code;
        int sample;
        int index; // after the code
    };
    const step_case steps[] = {
        {7, 11, 8},    // 0 + (7 >> 3) + 7 + (7 >> 1) + (7 >> 2) = 0 + 0 + 7 + 3 + 1; step 16
        {7, 41, 16},   // 11 + 2 + 16 + 8 + 4; step 34
        {15, -22, 24}, // 41 - (4 + 34 + 17 + 8); step 73
        {0, -13, 23},  // -22 + (73 >> 3); step 66
        {8, -21, 22},  // -13 - (66 >> 3); step 60
        {3, 31, 21},   // -21 + 7 + 30 + 15; step 55
    };
    ima_state s;
    for (const step_case& c : steps) {
        EXPECT_EQ(ima_decode(s, c.code), c.sample) << "code " << c.code;
        EXPECT_EQ(s.index, c.index) << "code " << c.code;
    }
}

TEST(ImaDecoder, ClampsThePredictorAndTheIndex) {
    ima_state s;
    // Code 7 raises the index by 8 each time: it stops at 88 and the predictor at 32767.
    for (int i = 0; i < 20; ++i) ima_decode(s, 7);
    EXPECT_EQ(s.predictor, 32767);
    EXPECT_EQ(s.index, 88);
    EXPECT_EQ(s.step, 32767);
    // 32767 - (4095 + 32767 + 16383 + 8191)
    EXPECT_EQ(ima_decode(s, 15), -28669);
    EXPECT_EQ(s.index, 88);
    EXPECT_EQ(ima_decode(s, 15), -32768);
    // Code 0 lowers the index by one, never below 0.
    for (int i = 0; i < 100; ++i) ima_decode(s, 0);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.step, 7);
}

// A mixer whose stream the test can read, and whose play position it sets.
struct fake_mixer final : audio_service {
    std::vector<std::uint8_t> buffer;
    pcm_format format;
    int position = 0;
    bool playing = false;
    bool loop = false;
    int plays = 0, stops = 0, creates = 0, releases = 0;
    std::vector<std::pair<int, int>> writes; // offset, bytes

    bool open() override { return true; }
    void close() override {}
    int device_rate() override { return 44100; }
    int buffer_create(const pcm_format&, int) override { return -1; }
    void* buffer_lock(int, int*) override { return nullptr; }
    void buffer_unlock(int) override {}
    int buffer_duplicate(int) override { return -1; }
    int buffer_status(int) override { return -1; }
    bool buffer_set_pan(int, int) override { return false; }
    bool buffer_set_volume(int, int) override { return false; }
    bool buffer_set_frequency(int, int) override { return false; }
    bool buffer_play(int, bool) override { return false; }
    bool buffer_stop(int) override { return false; }
    int buffer_release(int) override { return 0; }
    bool stream_create(const pcm_format& f, int bytes) override {
        if (f.channels < 1 || f.channels > 2 || f.rate < 100) return false;
        ++creates;
        format = f;
        buffer.assign(static_cast<size_t>(bytes), 0);
        position = 0;
        playing = false;
        return true;
    }
    bool stream_write(int offset, const void* data, int bytes) override {
        writes.emplace_back(offset, bytes);
        std::memcpy(buffer.data() + offset, data, static_cast<size_t>(bytes));
        return true;
    }
    bool stream_play(bool l) override {
        ++plays;
        playing = true;
        loop = l;
        return true;
    }
    bool stream_stop() override {
        ++stops;
        playing = false;
        return true;
    }
    int stream_position() override { return position; }
    bool stream_set_position(int offset) override {
        position = offset;
        return true;
    }
    bool stream_playing() override { return playing; }
    void stream_release() override {
        ++releases;
        buffer.clear();
    }
    void set_music(audio_source*) override {}
    void lock() override {}
    void unlock() override {}

    // Sample i of the buffer.
    int sample(int i) const { return le_i16(&buffer[static_cast<size_t>(2 * i)]); }
};

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A track of n ADPCM bytes (2n samples): a slow sine, so that no stretch of it repeats.
sag_track track(int nbytes) {
    sag_track t;
    t.samples.resize(static_cast<size_t>(2 * nbytes));
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] =
            static_cast<std::int16_t>(9000 * std::sin(i * 0.013) + 3000 * std::sin(i * 0.17));
    return t;
}

class SagTest : public testing::Test {
protected:
    void SetUp() override {
        saved = plat().audio;
        plat().audio = &fake;
        dir = test_temp_dir();
        data_root_set(dir.c_str());
        dir_set("");
    }
    void TearDown() override {
        sag_close();
        plat().audio = saved;
    }
    // Writes the file and opens it.
    int open(const std::vector<std::uint8_t>& bytes, const char* name = "t.sag") {
        write_bytes(dir + "/" + name, bytes);
        return sag_open(name);
    }
    fake_mixer fake;
    audio_service* saved = nullptr;
    std::string dir;
};

TEST_F(SagTest, TheHeaderMustBeATracksHeader) {
    const std::vector<std::uint8_t> good = sag_write(track(100));
    struct header_case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
        int result;
    };
    const header_case cases[] = {
        {"as written", [](auto&) {}, 0},
        {"RIFF for SLAG", [](auto& b) { std::memcpy(&b[0], "RIFF", 4); }, -1},
        {"no WAVE", [](auto& b) { b[8] = 'X'; }, -1},
        {"no fmt", [](auto& b) { b[12] = 'X'; }, -1},
        {"no data", [](auto& b) { b[36] = 'X'; }, -1},
        {"8-bit samples", [](auto& b) { store_le_u16(&b[34], 8); }, -1},
        {"no channels", [](auto& b) { store_le_u16(&b[22], 0); }, -1},
        {"no rate", [](auto& b) { store_le_u32(&b[24], 0); }, -1},
        {"format shorter than its fields", [](auto& b) { store_le_u32(&b[16], 14); }, -1},
        {"format length past the file", [](auto& b) { store_le_u32(&b[16], 0x7FFFFFF0u); }, -1},
        {"cut inside the header", [](auto& b) { b.resize(30); }, -1},
        {"empty", [](auto& b) { b.clear(); }, -1},
    };
    for (const header_case& c : cases) {
        std::vector<std::uint8_t> b = good;
        c.change(b);
        EXPECT_EQ(open(b), c.result) << c.what;
        sag_close();
    }
    EXPECT_EQ(sag_open("missing.sag"), -1);
}

TEST_F(SagTest, ALongerFormatRecordHasItsExtraBytesSkipped) {
    for (int length : {16, 18, 20, 36}) {
        sag_track t = track(64);
        t.format_length = length;
        std::vector<std::uint8_t> f = sag_write(t);
        // Something in the extra bytes that is not a tag of the header.
        for (int i = 36; i < 20 + length; ++i) f[i] = 0xA5;
        ASSERT_EQ(open(f), 0) << length;
        const std::vector<std::int16_t> want = ima_decode_all(ima_encode(t.samples));
        for (int i = 0; i < 128; ++i) ASSERT_EQ(fake.sample(i), want[i]) << length << " " << i;
        sag_close();
    }
}

TEST_F(SagTest, APayloadCutShortPlaysWhatThereIsAfterANotice) {
    const sag_track t = track(3000);
    std::vector<std::uint8_t> f = sag_write(t);
    f.resize(f.size() - 1000);
    ASSERT_EQ(::mkdir((dir + "/cut").c_str(), 0755), 0);
    dir_set("cut");
    testing::internal::CaptureStderr();
    write_bytes(dir + "/cut/t.sag", f);
    EXPECT_EQ(sag_open("t.sag"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hey: cut/t.sag is cut short"), std::string::npos) << err;
    // The 2,000 bytes left go into a single fill, played once.
    EXPECT_EQ(sag_service(), 0);
    EXPECT_TRUE(fake.playing);
    EXPECT_FALSE(fake.loop);
    const std::vector<std::int16_t> want = ima_decode_all(ima_encode(t.samples));
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(fake.sample(i), want[i]) << i;
    for (int i = 4000; i < 16384; ++i) ASSERT_EQ(fake.sample(i), 0) << i;
}

TEST_F(SagTest, ATrackWithoutSamplesOpensButNeverPlays) {
    EXPECT_EQ(open(sag_write(track(0))), 0);
    EXPECT_EQ(sag_service(), 0);
    EXPECT_EQ(fake.plays, 0);
}

// 4,096 ADPCM bytes or fewer go into one fill and play once; the service is done at once.
TEST_F(SagTest, AShortTrackPlaysOnceFromASingleFill) {
    for (int n : {1, 1000, sag_part_bytes}) {
        const sag_track t = track(n);
        ASSERT_EQ(open(sag_write(t)), 0) << n;
        const std::vector<std::int16_t> want = ima_decode_all(ima_encode(t.samples));
        ASSERT_EQ(fake.writes.size(), 1u);
        EXPECT_EQ(fake.writes[0], std::make_pair(0, sag_buffer_bytes));
        for (int i = 0; i < 2 * n; ++i) ASSERT_EQ(fake.sample(i), want[i]) << n;
        for (int i = 2 * n; i < sag_buffer_bytes / 2; ++i) ASSERT_EQ(fake.sample(i), 0) << n;
        EXPECT_EQ(sag_service(), 0);
        EXPECT_EQ(fake.plays, 1);
        EXPECT_FALSE(fake.loop);
        EXPECT_EQ(sag_service(), 0);
        EXPECT_EQ(fake.plays, 1) << "played once";
        EXPECT_EQ(fake.stops, 0) << "it stops by itself";
        sag_close();
        fake = fake_mixer{};
    }
}

// The service against play positions set by hand: which half it fills when, and where it
// stops. Each step: the position, what the service must write (the half, or -1), whether it
// must stop the buffer, and its result.
struct service_step {
    int position;
    int fills; // half written this step, -1 none
    bool stops;
    int result;
};

void run_steps(fake_mixer& fake, const std::vector<service_step>& steps, const char* what) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const service_step& s = steps[i];
        fake.position = s.position;
        const size_t writes = fake.writes.size();
        const int stops = fake.stops;
        EXPECT_EQ(sag_service(), s.result) << what << " step " << i;
        if (s.fills < 0) {
            EXPECT_EQ(fake.writes.size(), writes) << what << " step " << i;
        } else {
            ASSERT_EQ(fake.writes.size(), writes + 1) << what << " step " << i;
            EXPECT_EQ(fake.writes.back(), std::make_pair(s.fills * sag_half_bytes, sag_half_bytes))
                << what << " step " << i;
        }
        EXPECT_EQ(fake.stops - stops, s.stops ? 1 : 0) << what << " step " << i;
    }
}

TEST_F(SagTest, ALongTrackRefillsTheHalfNotPlaying) {
    // Three whole parts and 100 bytes: the last part ends at 16,384 + 400 in the second half.
    const sag_track t = track(3 * sag_part_bytes + 100);
    ASSERT_EQ(open(sag_write(t)), 0);
    const std::vector<std::int16_t> want = ima_decode_all(ima_encode(t.samples));
    std::vector<std::int16_t> heard; // the halves in the order they were filled
    auto take = [&](int half) {
        for (int i = 0; i < sag_half_bytes / 2; ++i)
            heard.push_back(static_cast<std::int16_t>(fake.sample(half * sag_half_bytes / 2 + i)));
    };
    take(0);
    // clang-format off
    const std::vector<service_step> first = {
        {0,     -1, false, 1}, // starts the looping play
        {100,    1, false, 1}, // the first half plays: part 2 into the second half
        {16000, -1, false, 1},
    };
    const std::vector<service_step> second = {
        {16400,  0, false, 1}, // part 3 into the first half
        {20000, -1, false, 1},
    };
    const std::vector<service_step> third = {
        {200,    1, false, 1}, // the last 100 bytes into the second half
        {300,   -1, false, 1}, // all fed; the end is not reached yet
        {16500,  0, false, 1}, // inside the end half: the first half goes silent
        {16783, -1, false, 1}, // one byte short of the end
        {16784, -1, true,  0}, // at the end: stopped
        {16800, -1, false, 0},
    };
    // clang-format on
    run_steps(fake, first, "first");
    EXPECT_TRUE(fake.loop);
    take(1);
    run_steps(fake, second, "second");
    take(0);
    run_steps(fake, third, "third");
    for (int i = 0; i < 200; ++i) heard.push_back(static_cast<std::int16_t>(fake.sample(8192 + i)));
    ASSERT_EQ(heard.size(), want.size());
    EXPECT_EQ(heard, want) << "the halves hold the track in order";
    for (int i = 200; i < 8192; ++i) ASSERT_EQ(fake.sample(8192 + i), 0) << "after the end " << i;
    for (int i = 0; i < 8192; ++i) ASSERT_EQ(fake.sample(i), 0) << "the silenced half " << i;
}

TEST_F(SagTest, AnEndAtTheEndOfAHalfStopsWhenThePlayLeavesIt) {
    // Two whole parts: the second fills the second half to its last byte (end mark 32,768,
    // which no position reaches).
    ASSERT_EQ(open(sag_write(track(2 * sag_part_bytes))), 0);
    // clang-format off
    run_steps(fake, {
        {0,     -1, false, 1},
        {50,     1, false, 1}, // the last part
        {16384,  0, false, 1}, // in the end half: the first half goes silent
        {32760, -1, false, 1},
        {10,    -1, true,  0}, // round again: past the end
    }, "end of the second half");
    // clang-format on
    sag_close();
    fake = fake_mixer{};
    // Three parts: the last one fills the first half to its end (end mark 16,384).
    ASSERT_EQ(open(sag_write(track(3 * sag_part_bytes))), 0);
    // clang-format off
    run_steps(fake, {
        {0,     -1, false, 1},
        {50,     1, false, 1},
        {16400,  0, false, 1}, // the last part, into the first half
        {16500, -1, false, 1},
        {0,      1, false, 1}, // in the end half: the second half goes silent
        {16383, -1, false, 1},
        {16384, -1, true,  0},
    }, "end of the first half");
    // clang-format on
}

TEST_F(SagTest, CloseStopsAndReleasesThePlayingStream) {
    ASSERT_EQ(open(sag_write(track(5 * sag_part_bytes))), 0);
    EXPECT_EQ(sag_service(), 1);
    EXPECT_TRUE(fake.playing);
    sag_close();
    EXPECT_FALSE(fake.playing);
    EXPECT_EQ(fake.releases, 1);
    EXPECT_EQ(sag_service(), 0);
    // A second open replaces the buffer.
    ASSERT_EQ(open(sag_write(track(10))), 0);
    ASSERT_EQ(open(sag_write(track(10))), 0);
    EXPECT_EQ(fake.creates, 3);
    EXPECT_EQ(fake.releases, 2);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Through the headless mixer, serviced once a frame at 30 frames a second: what comes out is
// the decoded track from its first sample to its last, then silence.
TEST(SagHeard, TheWholeTrackIsHeardInOrderThenSilence) {
    audio_service* saved = plat().audio;
    plat().audio = headless_audio_create();
    const std::string dir = test_temp_dir();
    data_root_set(dir.c_str());
    dir_set("");
    const sag_track t = track(4 * sag_part_bytes + 1234); // 1.6 s at 22,050 Hz
    write_bytes(dir + "/t.sag", sag_write(t));
    ASSERT_EQ(sag_open("t.sag"), 0);
    ASSERT_EQ(sag_service(), 1); // playing from here
    const std::string cap = dir + "/cap.wav";
    ASSERT_TRUE(audio_capture_to(cap.c_str()));
    int frames = 0;
    while (sag_service() && frames < 200) {
        plat().clock->wait_until(plat().clock->micros() + 33333);
        ++frames;
    }
    EXPECT_GT(frames, 45);
    EXPECT_LT(frames, 52);
    plat().clock->wait_until(plat().clock->micros() + 300000);
    audio_capture_close();
    sag_close();
    plat().audio = saved;

    wav_info w;
    ASSERT_TRUE(wav_parse(read_file(cap), w));
    const std::vector<std::int16_t> want = ima_decode_all(ima_encode(t.samples));
    // The device runs at twice the track's rate: every other left sample is a track sample.
    const size_t heard = w.data.size() / 4;
    ASSERT_GT(heard, want.size() * 2);
    int misses = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const int got = le_i16(&w.data[8 * i]);
        misses += std::abs(got - want[i]) > 1;
    }
    EXPECT_EQ(misses, 0);
    for (size_t i = want.size() * 2; i < heard; ++i) ASSERT_EQ(le_i16(&w.data[4 * i]), 0) << i;
}

} // namespace
