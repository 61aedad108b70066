// The stock data set's audio half, as the game reads it: the whole bank loads, every tune
// is a Standard MIDI file the player takes, and the menus' tune is audible.
#include "media/midi.h"
#include "media/sfx.h"

#include "app/config.h"
#include "app/paths.h"
#include "app/tunables/sound.h"
#include "content/writers/wav.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/headless/headless.h"
#include "platform/midi.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The data set the build wrote: BINARY_DIR/data, found from the environment or from where
// this test program lives (BINARY_DIR/tests/media).
std::string stock_data() {
    namespace fs = std::filesystem;
    // The overloads taking an error code report failure without throwing, so an unreadable link or
    // missing directory ends as an empty string, on which the tests skip.
    std::error_code ec;
    fs::path bin;
    if (const char* env = std::getenv("RINK_BINARY_DIR"))
        bin = env;
    else
        bin = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path().parent_path();
    const fs::path d = bin / "data";
    // The bank file stands for the whole data set: without it, the result is empty even if the
    // directory exists.
    return fs::exists(d / "sound" / "sound.tag", ec) ? d.string() : std::string();
}

// Gives an empty vector when the file cannot be opened.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(StockAudio, BankLoadsEveryIndexTheGamePlays) {
    const std::string data = stock_data();
    if (data.empty()) GTEST_SKIP() << "the stock data set has not been built";
    plat().audio = headless_audio_create();
    dosound = 1;
    // The root must be set before loading, because the bank is then named by a relative path with
    // a backslash, as the game names it.
    data_root_set(data.c_str());
    dir_set("");
    ASSERT_EQ(Sound_Init(), 1);
    // Taken before the load, so the check after it proves that loading raised no message box.
    const int boxes = headless_box_count();
    EXPECT_EQ(Sound_LoadTag("sound\\sound.tag"), 1);
    EXPECT_EQ(headless_box_count(), boxes);
    EXPECT_GE(sfx_loaded_count(), 161);
    // The crowd loop of the kiss-and-cry screen plays looping until stopped.
    const int v = sfx_start(68);
    ASSERT_GE(v, 0);
    EXPECT_EQ(sfx_voice_play(v, 0, 0, 0, 1), 1);
    // Ten seconds, in microseconds.
    plat().clock->wait_until(plat().clock->micros() + 10000000);
    EXPECT_EQ(sfx_voice_playing(v), 1);
    sfx_voice_stop(v);
    EXPECT_EQ(Sound_Close(), 1);
}

// The tune files are checked before the SoundFont is looked for, so that half runs even on a
// machine that cannot synthesise music.
TEST(StockAudio, TunesAreValidAndTheMenuTuneIsAudible) {
    const std::string data = stock_data();
    if (data.empty()) GTEST_SKIP() << "the stock data set has not been built";
    data_root_set(data.c_str());
    dir_set("");
    tunes_read();
    // An ASSERT, because entry 10 is indexed below and must exist.
    ASSERT_GE(tunecount, 12);
    for (int i = 0; i < tunecount; ++i) {
        const std::vector<std::uint8_t> smf = read_file(data + "/sound/" + tunelist[i].filename);
        EXPECT_TRUE(midi_file_check(smf.data(), smf.size(), nullptr)) << tunelist[i].filename;
    }
    EXPECT_EQ(tunelist[10].number, 0) << "the menus' tune is hidden from the jukebox";
    if (!midi_soundfont_path()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    plat().audio = headless_audio_create();
    // The synthesiser is built on the audio service, so that service must be in place first. Its
    // music then goes through the same output that the capture records.
    if (!plat().midi) plat().midi = fluidsynth_midi_create(plat().audio);
    domusic = 1;
    ASSERT_EQ(midi_init(), 1);
    const std::string cap = testing::TempDir() + "/menu.wav";
    // Opened before the tune starts, so the recording includes its beginning.
    ASSERT_TRUE(audio_capture_to(cap.c_str()));
    midi_play_tune(10);
    EXPECT_EQ(midi_state(), midi_playing);
    plat().clock->wait_until(plat().clock->micros() + 3000000);
    audio_capture_close();
    midi_close();
    tunes_free();
    wav_info w;
    ASSERT_TRUE(wav_parse(read_file(cap), w));
    double sum = 0;
    // Steps over 16-bit samples of both channels together. Squaring keeps positive and negative
    // halves from cancelling.
    for (size_t i = 0; i + 1 < w.data.size(); i += 2) {
        const double s = le_i16(&w.data[i]);
        sum += s * s;
    }
    // Half the byte count is the number of samples. The limit of 300 is about 1% of full scale, or
    // roughly -41 dB, so silence or faint noise fails.
    const double rms = std::sqrt(sum / static_cast<double>(w.data.size() / 2));
    EXPECT_GT(rms, 300.0) << "menu music should be clearly audible";
}

} // namespace
