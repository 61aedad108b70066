// MIDI music on FluidSynth inside the headless mixer: music time against a tune of known
// tempo and division, pause and resume, seek, a second song, music off, damaged files.
#include "media/midi.h"

#include "app/config.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/sound.h"
#include "content/writers/smf.h"
#include "content/writers/wav.h"
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/headless/headless.h"
#include "platform/midi.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The test tunes' tempo, 120 beats a minute, in music ticks a second.
constexpr int ticks_per_second = 2 * midi_ticks_per_quarter;

// 120 beats a minute, a note on every beat, `beats` beats.
std::vector<std::uint8_t> beat_tune(int division, int beats, int key = 60) {
    smf_track t;
    t.tempo(0, 120);
    t.program(0, 0, 0);
    // Start and length are both counted in `division` units, so the tune sounds the same at any
    // division: beat 3 at division 480 starts at 1440 and lasts 240, half a beat.
    for (int b = 0; b < beats; ++b)
        t.note(static_cast<std::uint32_t>(b * division), static_cast<std::uint32_t>(division / 2),
               0, key, 100);
    return smf_write(division, {t});
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before a test goes on to play it.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Turns a span into the absolute microsecond time the clock waits for; 800 ms is 800,000 past now.
// The cast comes before the multiplication so that it is done in 64 bits.
void advance_ms(int ms) {
    plat().clock->wait_until(plat().clock->micros() + static_cast<std::uint64_t>(ms) * 1000);
}

class MidiTest : public testing::Test {
protected:
    // A skip or a failed assertion here leaves out the test body, but gtest still runs TearDown,
    // so midi_close() is also called when midi_init() was not reached.
    void SetUp() override {
        if (!midi_soundfont_path()) GTEST_SKIP() << "no General MIDI SoundFont installed";
        plat().audio = headless_audio_create();
        // Made only when the platform has no synthesiser yet; later tests in the same process use
        // the one already there.
        if (!plat().midi) plat().midi = fluidsynth_midi_create(plat().audio);
        domusic = 1;
        dir = test_temp_dir();
        // With the data root in the test's own folder and an empty current folder, "t.mid" means
        // the file written to dir + "/t.mid".
        data_root_set(dir.c_str());
        dir_set("");
        ASSERT_EQ(midi_init(), 1);
    }
    void TearDown() override {
        midi_close();
        domusic = 1;
    }
    std::string dir;
};

TEST_F(MidiTest, PositionRunsInMusicTimeWhateverTheDivision) {
    for (int division : {96, 480, midi_ticks_per_quarter, 1000}) {
        write_file(dir + "/t.mid", beat_tune(division, 64));
        midi_play("t.mid", 0);
        ASSERT_EQ(midi_state(), midi_playing);
        advance_ms(800); // the start waits for the next beat (at most 0.5 s)
        // Measured from a point where the music already runs, so the varying wait for the first
        // beat does not count in the difference.
        const int p0 = midi_position();
        advance_ms(2000);
        EXPECT_NEAR(midi_position() - p0, 2 * ticks_per_second, 40) << division;
        midi_update();
        // The clock is not advanced between midi_update() and this read, so the two must match
        // exactly, with no tolerance.
        EXPECT_EQ(runningmilli, midi_position());
    }
}

TEST_F(MidiTest, PauseAndResumeKeepThePosition) {
    write_file(dir + "/t.mid", beat_tune(480, 64));
    midi_play("t.mid", 0);
    advance_ms(1500);
    const int before = midi_position();
    midi_pause();
    EXPECT_EQ(midi_state(), midi_paused);
    advance_ms(3000); // away from the game
    midi_resume();
    EXPECT_EQ(midi_state(), midi_playing);
    EXPECT_EQ(midi_position(), before) << "continues from the paused position";
    advance_ms(1500); // up to a beat of waiting, then a second of music
    const int after = midi_position();
    // Resuming waits between none and one beat (0.5 s), so 1.5 s of clock time gives 1 to 1.5 s of
    // music. The upper limit is therefore one quarter above the lower, with 40 ticks of slack on
    // both sides.
    EXPECT_GE(after, before + ticks_per_second - 40);
    EXPECT_LE(after, before + midi_ticks_per_quarter + ticks_per_second + 40);
}

TEST_F(MidiTest, SeekJumpsOnlyWhilePlaying) {
    write_file(dir + "/t.mid", beat_tune(480, 64));
    const int beat10 = 10 * midi_ticks_per_quarter;
    midi_seek(beat10);
    EXPECT_EQ(midi_state(), midi_none) << "nothing loaded: nothing happens";
    midi_play("t.mid", 0);
    advance_ms(1000);
    midi_seek(beat10);
    EXPECT_EQ(midi_state(), midi_playing);
    // The new position must show at once, before the clock moves and before the wait for the next
    // beat is over.
    EXPECT_EQ(midi_position(), beat10);
    advance_ms(1500);
    EXPECT_GE(midi_position(), beat10 + ticks_per_second - 40);
    EXPECT_LE(midi_position(), beat10 + midi_ticks_per_quarter + ticks_per_second + 40);
    midi_stop();
    // Stopping keeps the song loaded, which is a different state from midi_none, where there is no
    // song at all.
    EXPECT_EQ(midi_state(), midi_loaded);
    midi_seek(100);
    EXPECT_EQ(midi_state(), midi_loaded) << "stopped: seek does nothing";
}

// Peak level of the mix over the next ms milliseconds.
int peak_over_ms(const std::string& dir, int ms) {
    const std::string cap = dir + "/cap.wav";
    // The ASSERT macros return without a value, so a function that returns an int has to use
    // EXPECT.
    EXPECT_TRUE(audio_capture_to(cap.c_str()));
    advance_ms(ms);
    audio_capture_close();
    wav_info w;
    EXPECT_TRUE(wav_parse(read_file(cap), w));
    int peak = 0;
    // Goes through the 16-bit samples of all channels alike, two bytes at a time; the i + 1 test
    // keeps an odd last byte from being read as half a sample.
    for (size_t i = 0; i + 1 < w.data.size(); i += 2)
        peak = std::max(peak, std::abs(le_i16(&w.data[i])));
    return peak;
}

TEST_F(MidiTest, SeekMovesTheSynthesiserToo) {
    // 16 beats (8 s) of notes: after a seek to beat 14 the song ends within about two beats.
    write_file(dir + "/t.mid", beat_tune(480, 16));
    midi_play("t.mid", 0);
    advance_ms(600);
    EXPECT_GT(peak_over_ms(dir, 400), 1000);
    midi_seek(14 * midi_ticks_per_quarter);
    advance_ms(500 + 1000 + 1500); // a beat of waiting, two beats, then the release tail
    // Had only the reported position moved, the synthesiser would be about 4 s into its 8 s song
    // here and the capture would be loud.
    EXPECT_LT(peak_over_ms(dir, 500), 100) << "the notes of beats 2 to 5 were skipped";
}

TEST_F(MidiTest, SeekPastTheEndOfARepeatingSongKeepsPlaying) {
    // A long program's position runs past the song's end into its repeats; a seek there
    // must not leave the song stuck or silent.
    write_file(dir + "/t.mid", beat_tune(480, 16));
    midi_play("t.mid", 9999);
    advance_ms(600);
    // Beat 18 is two beats past the end of the 16-beat song, so it falls in the second play.
    midi_seek(18 * midi_ticks_per_quarter);
    advance_ms(1000);
    EXPECT_GE(midi_position(), 18 * midi_ticks_per_quarter) << "music time goes on from the seek";
    EXPECT_GT(peak_over_ms(dir, 1000), 1000) << "the song goes on playing";
}

TEST_F(MidiTest, RepeatsKeepTheSongLoopingAndTheClockRunning) {
    write_file(dir + "/t.mid", beat_tune(480, 4)); // 2 s a play
    midi_play("t.mid", 9999);
    advance_ms(600);
    const int p0 = midi_position();
    advance_ms(5000); // two and a half plays
    // 5 s is ten beats of a four-beat song; a position that went back to 0 at each repeat would
    // fall far short.
    EXPECT_NEAR(midi_position() - p0, 5 * ticks_per_second, 60)
        << "music time runs on across the repeats";
    EXPECT_GT(peak_over_ms(dir, 1000), 1000) << "still playing";
}

TEST_F(MidiTest, SecondSongReplacesTheFirstFromItsStart) {
    write_file(dir + "/a.mid", beat_tune(480, 64, 60));
    write_file(dir + "/b.mid", beat_tune(96, 64, 72));
    midi_play("a.mid", 9999);
    advance_ms(3000);
    ASSERT_GT(midi_position(), 3000);
    midi_play("b.mid", 9999);
    EXPECT_EQ(midi_state(), midi_playing);
    EXPECT_EQ(midi_position(), 0);
    advance_ms(1200);
    // The limits are in music ticks, not milliseconds. A position carried over from the first
    // song, already above 3000, would break the upper one.
    EXPECT_GT(midi_position(), 1000);
    EXPECT_LT(midi_position(), 1900);
}

TEST_F(MidiTest, MusicIsAudibleAndStopsWithTheSong) {
    write_file(dir + "/t.mid", beat_tune(480, 16));
    midi_play("t.mid", 0);
    EXPECT_GT(peak_over_ms(dir, 2000), 1000);
    midi_stop();
    // Lets the release of the last notes die away, so that the capture hears only what the stop
    // left behind.
    advance_ms(1500);
    EXPECT_LT(peak_over_ms(dir, 500), 100);
}

TEST_F(MidiTest, TunesPlayByIndexOnlyWithMusicOn) {
    ASSERT_EQ(system(("mkdir -p " + dir + "/sound").c_str()), 0);
    write_file(dir + "/sound/menu.mid", beat_tune(480, 8));
    tune_record tunes[2] = {{"none.mid", "x", 1}, {"menu.mid", "Menu", 0}};
    tune_record* saved = tunelist;
    const int saved_count = tunecount;
    // The list now points at a local array, so it must be put back before the test returns. The
    // checks up to there are EXPECTs, which do not leave early.
    tunelist = tunes;
    tunecount = 2;
    domusic = 0;
    // The index is a good one, so only the music switch can keep the tune from playing.
    midi_play_tune(1);
    EXPECT_EQ(midi_state(), midi_none);
    domusic = 1;
    midi_play_tune(2);
    EXPECT_EQ(midi_state(), midi_none) << "index out of range";
    midi_play_tune(1);
    EXPECT_EQ(midi_state(), midi_playing);
    tunelist = saved;
    tunecount = saved_count;
}

TEST_F(MidiTest, DamagedFileIsRefusedAndTheGameGoesOn) {
    std::vector<std::uint8_t> good = beat_tune(480, 8);
    write_file(dir + "/good.mid", good);
    // The front half keeps an intact header, but the track's stated length now runs past the end
    // of the file.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    write_file(dir + "/cut.mid", cut);
    write_file(dir + "/empty.mid", {});
    // Each refusal is one box that names the file and says why.
    struct refusal {
        const char* file;
        // The whole text expected on standard error, compared exactly, line end included.
        const char* line;
    };
    const refusal refusals[] = {
        {"cut.mid",
         ": DMUSIC MIDI PLAYER: GetObject failed. (cut.mid: not a Standard MIDI file)\n"},
        {"missing.mid",
         ": DMUSIC MIDI PLAYER: GetObject failed. (missing.mid: No such file or directory)\n"},
        {"empty.mid", ": DMUSIC MIDI PLAYER: GetObject failed. (empty.mid: an empty file)\n"},
    };
    for (const refusal& r : refusals) {
        // Read afresh for each file, so the check below counts only the box of this refusal.
        const int boxes = headless_box_count();
        testing::internal::CaptureStderr();
        midi_play(r.file, 9999);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.line);
        EXPECT_EQ(headless_box_count(), boxes + 1) << r.file;
        EXPECT_EQ(midi_state(), midi_none) << r.file;
    }
    midi_play("good.mid", 0);
    EXPECT_EQ(midi_state(), midi_playing);
}

TEST(MidiOff, WithoutSynthesiserNothingHappens) {
    // A mark that midi_update() must leave alone; with a song playing it would be overwritten by
    // the music position.
    runningmilli = 1234;
    ASSERT_FALSE(midi_ready());
    midi_play("t.mid", 1);
    midi_update();
    EXPECT_EQ(runningmilli, 1234);
    EXPECT_EQ(midi_state(), midi_none);
}

TEST(MidiOff, NoSoundFontMeansNoMusic) {
    // Must be set before the service is made and midi_init() runs, so that no installed font is
    // picked up instead.
    setenv("RINK_SOUNDFONT", "/nonexistent/font.sf2", 1);
    plat().audio = headless_audio_create();
    midi_service* m = fluidsynth_midi_create(plat().audio);
    midi_service* saved = plat().midi;
    plat().midi = m;
    EXPECT_EQ(midi_init(), 0);
    EXPECT_FALSE(midi_ready());
    // The earlier service goes back before the delete, so the platform is not left pointing at a
    // destroyed object.
    plat().midi = saved;
    delete m;
    unsetenv("RINK_SOUNDFONT");
}

TEST(MidiFileCheck, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = beat_tune(480, 4);
    int division = 0;
    // The undamaged file has to pass first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(midi_file_check(good.data(), good.size(), &division));
    EXPECT_EQ(division, 480);
    struct row {
        const char* what;
        // Offset into the file: the header takes bytes 0 to 13 (format at 8, track count at 10,
        // division at 12), the track's tag and length 14 to 21, and its first event starts at 22.
        size_t at;
        // -2 clears both division bytes and does not use `at`.
        int value; // -1: cut the file at `at`
    };
    const row rows[] = {
        {"not MThd", 0, 'X'},          {"SMPTE division", 12, 0xE7},
        {"zero division", 13, -2},     {"format 2", 9, 2},
        {"no tracks", 11, 0},          {"track length too big", 21, 0x7F},
        {"cut in the header", 10, -1}, {"cut in the track", 30, -1},
        {"bad status", 23, 0xF3},
    };
    for (const row& r : rows) {
        // A fresh copy for each row, so that each refusal comes from one kind of damage alone.
        std::vector<std::uint8_t> b = good;
        if (r.value == -1) {
            b.resize(r.at);
        } else if (r.value == -2) {
            // 480 is 0x01E0, so both bytes must be cleared; zeroing only the low one would leave
            // 0x0100, a valid division of 256.
            b[12] = 0;
            b[13] = 0;
        } else {
            b[r.at] = static_cast<std::uint8_t>(r.value);
        }
        EXPECT_FALSE(midi_file_check(b.data(), b.size(), nullptr)) << r.what;
    }
}

} // namespace
