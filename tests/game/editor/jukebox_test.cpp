// The jukebox: stepping over hidden tunes, the delayed start, the title display, and adding a
// player's MIDI file to the list and to "tunes.txt".
#include "game/editor/jukebox.h"

#include "app/config.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/sound.h"
#include "content/writers/smf.h"
#include "content/writers/text_files.h"
#include "engine/texture/material.h"
#include "flow/sprites.h"
#include "media/midi.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/midi.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct jukebox_fixture : ::testing::Test {
    std::string root;
    void SetUp() override {
        tunables_reset();
        tunes_free();
        jukebox = {};
        root = test_temp_dir();
        std::filesystem::create_directories(root + "/routine");
        std::filesystem::create_directories(root + "/sound");
        data_root_set(root.c_str());
    }
    void TearDown() override {
        tunes_free();
        jukebox = {};
        tunables_reset();
    }
    void tunes(const std::string& text) {
        write_text_file(root + "/routine/tunes.txt", text);
        tunes_read();
    }
};

TEST_F(jukebox_fixture, the_buttons_step_over_hidden_tunes) {
    std::string list;
    for (int i = 0; i < 13; ++i)
        list += "t" + std::to_string(i) + ".mid,T" + std::to_string(i) + "," +
                (i == 11 || i < 10 ? "0" : "1") + "\n";
    tunes(list); // 10 and 12 shown, 11 hidden
    ASSERT_EQ(tunecount, 13);
    struct {
        int from, dir, to;
    } cases[] = {{10, 1, 12}, {12, 1, 10}, {12, -1, 10}, {10, -1, 12}, {11, 1, 12}, {0, -1, 12}};
    for (auto& c : cases) EXPECT_EQ(jukebox_step(c.from, c.dir), c.to) << c.from << " " << c.dir;
    // No tune shown: the step stays where it is instead of looping for ever.
    tunes("a.mid,A,0\nb.mid,B,0\n");
    EXPECT_EQ(jukebox_step(1, 1), 1);
}

TEST_F(jukebox_fixture, a_change_starts_the_tune_after_a_delay) {
    tunes("a.mid,A,1\nb.mid,B,1\n");
    tune = 0;
    jukebox_change(1, 5000);
    EXPECT_EQ(tune, 1);
    EXPECT_FALSE(jukebox_due(6199));
    EXPECT_TRUE(jukebox_due(6200));
    EXPECT_FALSE(jukebox_due(9000)); // taken once
    jukebox_change(1, 0xFFFFFF00u);  // the delay runs across the tick count's wrap
    EXPECT_FALSE(jukebox_due(0xFFFFFFF0u));
    EXPECT_TRUE(jukebox_due(0x00000400u));
}

TEST_F(jukebox_fixture, the_title_is_drawn_on_its_strip) {
    constexpr int w = 20, h = 16;
    std::vector<std::uint16_t> px(w * h, 0x1111);
    jukebox.pixels = px.data();
    jukebox.width = w;
    jukebox.height = h;
    jukebox.layout = HAS565;
    // Glyph 'A' two pixels wide, the last glyph (the space's) three wide; 'B' has none.
    std::vector<sprite> font('A' + 3);
    std::uint16_t a[2] = {0xAAAA, 0x0000}, space[3] = {0x5555, 0x5555, 0x5555};
    for (sprite& s : font) s = {0, 0, nullptr};
    font['A'] = {2, 1, a};
    font.back() = {3, 1, space};
    jukebox.font = font.data();
    jukebox.nfont = static_cast<int>(font.size());
    jukebox_show_title("A BA");
    const std::uint16_t strip = (29 >> 3) << 11 | (12 >> 2) << 5 | (77 >> 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint16_t want = y >= 8 && y < 14 && x >= 3 && x < w - 5 ? strip : 0x1111;
            if (y == 9) {
                if (x == 4 || x == 9) want = 0xAAAA; // A, then A after the space and B
                if (x >= 6 && x <= 8) want = 0x5555; // the space
            }
            EXPECT_EQ(px[y * w + x], want) << x << "," << y;
        }
    jukebox.font = nullptr;
    jukebox.nfont = 0;
}

TEST_F(jukebox_fixture, an_added_file_is_copied_and_listed) {
    tunes("odejoy.mid,Ode To Joy,1\n");
    std::string home = test_temp_dir();
    write_text_file(home + "/Waltz.mid", "MThd waltz");
    tune = 0;
    EXPECT_TRUE(jukebox_add(home + "/Waltz.mid"));
    EXPECT_EQ(tunecount, 2);
    EXPECT_EQ(tune, 1);
    EXPECT_EQ(read_file(root + "/routine/tunes.txt"),
              "odejoy.mid,Ode To Joy,1\nWALTZ.MID,WALTZ,1\n");
    // The copy has the name the list plays it by.
    EXPECT_EQ(read_file(root + "/sound/WALTZ.MID"), "MThd waltz");

    // A name that differs only in case adds nothing.
    write_text_file(home + "/waltz.MID", "other");
    write_text_file(home + "/ODEJOY.Mid", "other");
    for (const char* n : {"/waltz.MID", "/ODEJOY.Mid"}) {
        tune = 0;
        EXPECT_FALSE(jukebox_add(home + n)) << n;
        EXPECT_EQ(tunecount, 2);
        EXPECT_EQ(tune, 0);
    }
    EXPECT_EQ(read_file(root + "/sound/WALTZ.MID"), "MThd waltz");

    // A long name is cut to 31 characters; a name without a dot is its own title.
    const std::string longname(40, 'x');
    write_text_file(home + "/" + longname + ".mid", "long");
    write_text_file(home + "/plain", "plain");
    EXPECT_TRUE(jukebox_add(home + "/" + longname + ".mid"));
    EXPECT_TRUE(jukebox_add(home + "/plain"));
    ASSERT_EQ(tunecount, 4);
    EXPECT_EQ(std::string(tunelist[2].filename), std::string(31, 'X'));
    EXPECT_EQ(std::string(tunelist[2].title), std::string(31, 'X'));
    EXPECT_EQ(std::string(tunelist[3].filename), "PLAIN");
    EXPECT_EQ(std::string(tunelist[3].title), "PLAIN");
    EXPECT_EQ(read_file(root + "/sound/" + std::string(31, 'X')), "long");

    // A file that cannot be copied is still listed.
    EXPECT_TRUE(jukebox_add(home + "/gone.mid"));
    EXPECT_EQ(tunecount, 5);
    EXPECT_EQ(std::string(tunelist[4].filename), "GONE.MID");
}

TEST_F(jukebox_fixture, an_unwritable_list_is_not_extended) {
    tunes("a.mid,A,1\nb.mid,B,1\n");
    std::string home = test_temp_dir();
    write_text_file(home + "/new.mid", "MThd");
    // A folder where the list's file goes: it cannot be replaced.
    std::filesystem::remove(root + "/routine/tunes.txt");
    std::filesystem::create_directories(root + "/routine/tunes.txt/x");
    tune = 0;
    EXPECT_TRUE(jukebox_add(home + "/new.mid"));
    EXPECT_EQ(tunecount, 2);
    EXPECT_EQ(tune, 1); // the last tune of the list
}

TEST_F(jukebox_fixture, a_file_the_synthesiser_cannot_play_leaves_the_game_silent) {
    if (!midi_soundfont_path()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    audio_service* saved_audio = plat().audio;
    midi_service* saved_midi = plat().midi;
    plat().audio = headless_audio_create();
    plat().midi = fluidsynth_midi_create(plat().audio);
    domusic = 1;
    ASSERT_EQ(midi_init(), 1);
    tunes("good.mid,GOOD,1\n");
    smf_track t;
    t.tempo(0, 120);
    t.note(0, 480, 0, 60, 100);
    std::vector<std::uint8_t> song = smf_write(480, {t});
    std::string home = test_temp_dir();
    std::ofstream(root + "/sound/good.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()),
               static_cast<std::streamsize>(song.size()));
    jukebox_play(0);
    EXPECT_EQ(midi_state(), midi_playing);
    // Half a song, and text with the right name: each refused with a notice, the music off.
    std::ofstream(home + "/cut.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()),
               static_cast<std::streamsize>(song.size() / 2));
    write_text_file(home + "/words.mid", "not music at all");
    int tunes_before = tunecount;
    for (const char* n : {"/cut.mid", "/words.mid"}) {
        const int boxes = headless_box_count();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(jukebox_add(home + n)) << n;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("not a Standard MIDI file"), std::string::npos) << n << err;
        EXPECT_EQ(headless_box_count(), boxes + 1) << n;
        EXPECT_EQ(midi_state(), midi_none) << n;
        EXPECT_EQ(tune, tunecount - 1);
    }
    EXPECT_EQ(tunecount, tunes_before + 2);
    // A good tune plays again afterwards.
    jukebox_play(0);
    EXPECT_EQ(midi_state(), midi_playing);
    midi_close();
    delete plat().midi;
    plat().midi = saved_midi;
    delete plat().audio;
    plat().audio = saved_audio;
}

} // namespace
