// The SDL device on SDL's dummy driver: no sound card, but a real callback thread that
// runs the mixer in real time.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

TEST(SdlAudio, DummyDeviceRunsTheMixer) {
    // The final 0 keeps a driver already chosen in the environment; the dummy one is only the
    // default.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio_service* a = sdl_audio_create();
    ASSERT_TRUE(a->open());
    ASSERT_TRUE(a->open()) << "a second user shares the device";
    EXPECT_GT(a->device_rate(), 0);
    pcm_format f;
    f.rate = 22050;
    // 4410 bytes at two bytes a frame are 2205 frames, a tenth of a second at 22,050 Hz.
    const int b = a->buffer_create(f, 2205 * 2); // 0.1 s
    ASSERT_GE(b, 0);
    const int v = a->buffer_duplicate(b);
    ASSERT_GE(v, 0);
    ASSERT_TRUE(a->buffer_play(v, false));
    EXPECT_EQ(a->buffer_status(v), audio_status_playing);
    const auto start = std::chrono::steady_clock::now();
    // The three-second limit is far above the sound's length. It turns a callback thread that
    // never advances into a failed check below instead of a hang.
    while (a->buffer_status(v) == audio_status_playing &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(a->buffer_status(v), 0) << "the device thread played the voice to its end";
    EXPECT_EQ(a->buffer_release(v), 0);
    EXPECT_EQ(a->buffer_release(b), 0);
    // One close for each of the two opens above.
    a->close();
    a->close();
}

TEST(SdlAudio, ADriverThatCannotOpenGivesASilentDevice) {
    // The game runs silent on it, and its sounds still play to their end in real time.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio_service* a = sdl_audio_create();
    // Only the open call is captured, and the text is fetched before anything is asserted, so a
    // failed open cannot leave stderr redirected for later tests.
    testing::internal::CaptureStderr();
    bool opened = a->open();
    std::string notice = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    // The comparison is exact, so the notice must appear once, with SDL's own error text inside
    // the brackets and nothing else on stderr.
    EXPECT_EQ(notice, "rinkside: no sound device (Audio target 'no-such-driver' not available); "
                      "the game runs silent\n");
    pcm_format f;
    const int b = a->buffer_create(f, 2205 * 2);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(a->buffer_play(b, false));
    const auto start = std::chrono::steady_clock::now();
    // No real device drives this voice, so its status can drop to zero only if the silent device
    // moves the mixer on by itself. The loop has the same three-second limit as the test above.
    while (a->buffer_status(b) == audio_status_playing &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(a->buffer_status(b), 0);
    EXPECT_EQ(a->buffer_release(b), 0);
    a->close();
}
