// The mixer's one stream buffer, the cut-scenes' sound tracks play through it: its play
// position, a play that runs once and stops, and refills of the part that is not playing
// heard as they are written. On the headless device the position moves with the virtual
// clock, and on SDL's dummy driver in real time.
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

void advance_ms(int ms) {
    plat().clock->wait_until(plat().clock->micros() + static_cast<std::uint64_t>(ms) * 1000);
}

pcm_format mono(int rate) {
    pcm_format f;
    f.rate = rate;
    return f;
}

TEST(MixerStream, ThePlayPositionCanBeSetToAWholeFrame) {
    audio_service* a = headless_audio_create();
    pcm_format stereo = mono(22050);
    stereo.channels = 2;
    stereo.block_align = 4;
    ASSERT_TRUE(a->stream_create(stereo, 32768));
    struct position_case {
        int set;
        bool ok;
        int reads;
    };
    const position_case cases[] = {
        {0, true, 0},         {1000, true, 1000},    {1003, true, 1000},
        {32764, true, 32764}, {32768, false, 32764}, // past the end: the position stays
        {-4, false, 32764},
    };
    for (const position_case& c : cases) {
        EXPECT_EQ(a->stream_set_position(c.set), c.ok) << c.set;
        EXPECT_EQ(a->stream_position(), c.reads) << c.set;
    }
    a->stream_release();
    EXPECT_FALSE(a->stream_set_position(0)) << "no stream";
}

TEST(MixerStream, APlayOnceStopsAtTheEndBackAtTheStart) {
    audio_service* a = headless_audio_create();
    ASSERT_TRUE(a->stream_create(mono(22050), 32768)); // 16384 frames, 0.743 s
    ASSERT_TRUE(a->stream_set_position(8192));
    ASSERT_TRUE(a->stream_play(false));
    advance_ms(100); // 2205 frames
    EXPECT_EQ(a->stream_position(), 8192 + 2205 * 2);
    EXPECT_TRUE(a->stream_playing());
    advance_ms(500); // the other 10,083 frames (0.457 s) run out
    EXPECT_FALSE(a->stream_playing());
    EXPECT_EQ(a->stream_position(), 0);
    a->stream_release();
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The left channel of what the mixer renders over ms milliseconds, at 44,100 Hz.
std::vector<int> heard(int ms) {
    const std::string path = test_temp_dir() + "/cap.wav";
    EXPECT_TRUE(audio_capture_to(path.c_str()));
    advance_ms(ms);
    audio_capture_close();
    const std::vector<std::uint8_t> f = read_file(path);
    std::vector<int> left;
    for (size_t i = 44; i + 4 <= f.size(); i += 4) left.push_back(le_i16(&f[i]));
    return left;
}

TEST(MixerStream, ARefillOfTheHalfNotPlayingIsHeardWhenItComesRound) {
    audio_service* a = headless_audio_create();
    ASSERT_TRUE(a->stream_create(mono(22050), 8820)); // 4410 frames: 0.2 s
    const std::vector<std::int16_t> first(4410, 4000);
    ASSERT_TRUE(a->stream_write(0, first.data(), 8820));
    ASSERT_TRUE(a->stream_play(true));
    // While the first half plays, the second one gets another level.
    const std::vector<std::int16_t> second(2205, -9000);
    ASSERT_TRUE(a->stream_write(4410, second.data(), 4410));
    const std::vector<int> left = heard(200); // one pass: 8820 frames at 44,100 Hz
    ASSERT_GE(left.size(), 8800u);
    EXPECT_NEAR(left[100], 4000 * 32767 / 32768, 1);
    EXPECT_NEAR(left[4300], 4000 * 32767 / 32768, 1);
    EXPECT_NEAR(left[4500], -9000 * 32767 / 32768, 1);
    EXPECT_NEAR(left[8700], -9000 * 32767 / 32768, 1);
    a->stream_stop();
    a->stream_release();
}

TEST(MixerStream, LoopsInRealTimeOnSdlsDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio_service* a = sdl_audio_create();
    ASSERT_TRUE(a->open());
    ASSERT_TRUE(a->stream_create(mono(22050), 8820)); // 0.2 s a pass
    ASSERT_TRUE(a->stream_play(true));
    // The position comes back round to the start, and the stream plays on.
    bool wrapped = false;
    int last = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!wrapped && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int p = a->stream_position();
        wrapped = p < last;
        last = p;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(a->stream_playing());
    a->stream_stop();
    a->stream_release();
    a->close();
}

} // namespace
