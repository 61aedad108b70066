// The cut-scene states on the software display, with movies made by our writers and decoded
// by libmpeg2: the conversion of both pixel layouts, centring and stretching, the first
// frames cleared, how a movie ends (its video, its limit, Space; never a click), the frame
// rate, cursor and background around it, its sound track, and the messages of missing and
// damaged files.
#include "media/movie.h"

#include "app/config.h"
#include "app/input.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/sound.h"
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "content/writers/smf.h"
#include "engine/render/display.h"
#include "media/midi.h"
#include "media/movie_sag.h"
#include "media/sfx.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/midi.h"
#include "platform/mpeg.h"
#include "platform/platform.h"
#include "tests/engine/render/software_display.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- the conversion, on pictures made here --------------------------------------------

TEST(MoviePicture, ConvertsToBothLayouts) {
    struct pixel_case {
        int r, g, b;
        std::uint16_t p565, p555;
    };
    const pixel_case cases[] = {
        {255, 255, 255, 0xFFFF, 0x7FFF},
        {0, 0, 0, 0x0000, 0x0000},
        {248, 0, 0, 0xF800, 0x7C00},
        {0, 252, 0, 0x07E0, 0x03E0}, // the sixth green bit only in 5-6-5
        {0, 0, 248, 0x001F, 0x001F},
        {8, 4, 8, 0x0821, 0x0401},
        {7, 3, 7, 0x0000, 0x0000}, // below one step of every channel
        {17, 17, 62, 0x1087, 0x0847},
    };
    std::vector<std::uint32_t> picture;
    for (const pixel_case& c : cases)
        picture.push_back(std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
                          0xAB000000u); // the top byte is not a colour
    const int n = static_cast<int>(std::size(cases));
    for (int layout : {0, 1}) {
        bitmode = layout;
        std::vector<std::uint16_t> out(static_cast<size_t>(n), 0x1234);
        picture_to_screen(picture.data(), draw_target{out.data(), n, 1, n}, n, 1);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[i], layout ? cases[i].p565 : cases[i].p555)
                << "layout " << layout << " " << i;
    }
    bitmode = 0;
}

// The value picture_to_screen gives pixel p, by the layout's formula.
std::uint16_t pack(std::uint32_t p) {
    const unsigned r = p & 255, g = p >> 8 & 255, b = p >> 16 & 255;
    return static_cast<std::uint16_t>(bitmode == 1 ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
                                                   : (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

TEST(MoviePicture, CentresWithIntegerHalvesAndCutsWhatFallsOutside) {
    struct centre_case {
        int dw, dh, pw, ph;
        int x0, y0; // where the picture's top-left corner lands
    };
    const centre_case cases[] = {
        {64, 48, 16, 16, 24, 16}, {65, 49, 17, 15, 24, 17}, // 32 - 8, 24 - 7
        {32, 16, 48, 32, -8, -8}, // larger than the target: its middle shows
        {16, 16, 16, 16, 0, 0},   // the target of its own size
        {40, 10, 64, 4, -12, 3},
    };
    for (const centre_case& c : cases) {
        std::vector<std::uint32_t> pic(static_cast<size_t>(c.pw) * c.ph);
        for (size_t i = 0; i < pic.size(); ++i)
            pic[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
        const int pitch = c.dw + 3; // the target's rows have room to spare
        std::vector<std::uint16_t> out(static_cast<size_t>(pitch) * c.dh, 0x5555);
        picture_to_screen(pic.data(), draw_target{out.data(), c.dw, c.dh, pitch}, c.pw, c.ph);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < pitch; ++x) {
                const int sx = x - c.x0, sy = y - c.y0;
                const bool inside = x < c.dw && sx >= 0 && sx < c.pw && sy >= 0 && sy < c.ph;
                const std::uint16_t want = inside ? pack(pic[sy * c.pw + sx]) : 0x5555;
                ASSERT_EQ(out[y * pitch + x], want)
                    << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
    }
}

TEST(MoviePicture, StretchesByNearestNeighbour) {
    // 3 x 2 to 7 x 5: columns x * 3 / 7 = 0 0 0 1 1 2 2, rows y * 2 / 5 = 0 0 0 1 1.
    const std::uint16_t staging[6] = {1, 2, 3, 4, 5, 6};
    const int pitch = 9;
    std::vector<std::uint16_t> out(static_cast<size_t>(pitch) * 5, 99);
    picture_stretch(staging, 3, 2, draw_target{out.data(), 7, 5, pitch});
    const std::uint16_t want[5][9] = {
        {1, 1, 1, 2, 2, 3, 3, 99, 99}, {1, 1, 1, 2, 2, 3, 3, 99, 99}, {1, 1, 1, 2, 2, 3, 3, 99, 99},
        {4, 4, 4, 5, 5, 6, 6, 99, 99}, {4, 4, 4, 5, 5, 6, 6, 99, 99},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < pitch; ++x) EXPECT_EQ(out[y * pitch + x], want[y][x]) << x << "," << y;
    // Down as well as up: 8 x 4 to 3 x 2 takes columns 0, 2, 5 and rows 0, 2.
    std::vector<std::uint16_t> big(32);
    for (int i = 0; i < 32; ++i) big[i] = static_cast<std::uint16_t>(i);
    std::uint16_t small[6] = {};
    picture_stretch(big.data(), 8, 4, draw_target{small, 3, 2, 3});
    const std::uint16_t want_small[6] = {0, 2, 5, 16, 18, 21};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(small[i], want_small[i]) << i;
}

// ---- movies on the software display ---------------------------------------------------

// Picture i of a test movie: a gradient in red and green over the picture, blue moving with
// i, so that every pixel and every picture differ.
std::vector<std::uint8_t> test_picture(int w, int h, int i) {
    std::vector<std::uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = static_cast<std::uint8_t>(x * 255 / w);
            px[1] = static_cast<std::uint8_t>(y * 255 / h);
            px[2] = static_cast<std::uint8_t>((i * 40) & 255);
        }
    return p;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<std::uint8_t> test_movie(int w, int h, int n) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < n; ++i) pictures.push_back(test_picture(w, h, i));
    mpeg_options o;
    o.gop = 6;
    return mpeg_write(w, h, pictures, o);
}

// A track of seconds of a 440 Hz tone.
std::vector<std::uint8_t> test_track(double seconds) {
    sag_track t;
    t.samples.resize(static_cast<size_t>(seconds * t.rate));
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / t.rate));
    return sag_write(t);
}

// What the decoder makes of a movie file: every picture, as the player receives them.
std::vector<std::vector<std::uint32_t>> reference_pictures(const std::string& path,
                                                           mpeg_info& info) {
    std::vector<std::vector<std::uint32_t>> out;
    mpeg_service* dec = plat().mpeg;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    dec->set_option(mpeg_option_format, mpeg_format_rgb32);
    if (f && dec->open(f, &info)) {
        const std::uint32_t* p = nullptr;
        while (dec->next_picture(&p))
            out.emplace_back(p, p + static_cast<size_t>(info.width) * info.height);
    }
    dec->close(1);
    if (f) std::fclose(f);
    return out;
}

std::vector<int> requests;
int cursorflag = -1;

class MovieState : public testing::Test {
protected:
    void SetUp() override {
        tunables_reset();
        input_reset();
        dosound = 0;
        domusic = 0;
        saved_audio = plat().audio;
        plat().audio = headless_audio_create();
        plat().mpeg = mpeg2_decoder_create();
        root = test_temp_dir();
        data_root_set(root.c_str());
        dir_set("");
        requests.clear();
        cursorflag = -1;
        movie_hooks.request_state = [](int s) { requests.push_back(s); };
        movie_hooks.set_drawcursor = [](int on) { cursorflag = on; };
    }
    void TearDown() override {
        movie_hooks = {};
        if (display_open_) software_display_close();
        Sound_Close();
        plat().mpeg = nullptr;
        plat().audio = saved_audio;
        tunables_reset();
        input_reset();
    }
    void open_display(int w, int h) {
        ASSERT_TRUE(software_display_open(w, h));
        display_open_ = true;
    }
    std::string path_of(int movie, bool sound = false) const {
        const movie_row& r = movie_table[movie];
        return root + "/" + r.dir + "/" + (sound ? r.sound : r.video);
    }
    void write_movie(int movie, int w, int h, int n) {
        write_bytes(path_of(movie), test_movie(w, h, n));
    }
    // Updates until the first request (at most max); the update that made it, or 0.
    int updates_to_request(int max) {
        for (int i = 1; i <= max; ++i) {
            movie_update();
            if (!requests.empty()) return i;
        }
        return 0;
    }
    std::vector<std::uint16_t> frame() const { return software_display_frame(xres, yres); }

    std::string root;
    audio_service* saved_audio = nullptr;
    bool display_open_ = false;
};

// The frame as the player must draw picture p: centred at its own size, or stretched over a
// screen below 512 x 384; what the picture does not cover is `rest`.
std::vector<std::uint16_t> expected_frame(const std::vector<std::uint32_t>& p, const mpeg_info& in,
                                          std::uint16_t rest) {
    std::vector<std::uint16_t> out(static_cast<size_t>(xres) * yres, rest);
    const bool stretch = xres < 512 || yres < 384;
    for (int y = 0; y < yres; ++y)
        for (int x = 0; x < xres; ++x) {
            int sx = x - (xres / 2 - in.width / 2), sy = y - (yres / 2 - in.height / 2);
            if (stretch) {
                sx = x * in.width / xres;
                sy = y * in.height / yres;
            }
            if (sx >= 0 && sx < in.width && sy >= 0 && sy < in.height)
                out[y * xres + x] = pack(p[sy * in.width + sx]);
        }
    return out;
}

TEST_F(MovieState, ShowsEachPictureCentredOrStretched) {
    struct screen_case {
        int xres, yres, layout;
        int pw, ph; // the movie's pictures
    };
    const screen_case cases[] = {
        {640, 480, 1, 160, 112},                          // centred at (240, 184)
        {640, 480, 0, 160, 112}, {320, 240, 1, 160, 112}, // stretched to the whole screen
        {512, 384, 1, 640, 480},                          // centred; its edges cut off
        {320, 400, 0, 160, 112},                          // narrow: stretched
        {800, 300, 1, 160, 112},                          // low: stretched
    };
    for (const screen_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xres) + " x " + std::to_string(c.yres));
        open_display(c.xres, c.yres);
        bitmode = c.layout;
        write_movie(movie_win, c.pw, c.ph, 3);
        mpeg_info info;
        const auto pictures = reference_pictures(path_of(movie_win), info);
        ASSERT_EQ(pictures.size(), 3u);
        movie_init(movie_win);
        for (int i = 0; i < 3; ++i) {
            movie_update();
            // The win movie's frame begins black.
            ASSERT_EQ(frame(), expected_frame(pictures[i], info, 0)) << "picture " << i;
        }
        movie_exit();
        software_display_close();
        display_open_ = false;
    }
}

TEST_F(MovieState, TheFirstThreeFramesAreClearedThenKept) {
    // The intro keeps its frame from one update to the next (no clear at the frame begin),
    // so only its first three updates clear what lies around the picture.
    open_display(640, 480);
    write_movie(movie_intro, 160, 112, 6);
    mpeg_info info;
    const auto pictures = reference_pictures(path_of(movie_intro), info);
    movie_init(movie_intro);
    for (int i = 0; i < 5; ++i) {
        std::fill(sysbuf, sysbuf + 640 * 480, std::uint16_t{0x1234});
        movie_update();
        const std::uint16_t around = i < movie_clear_frames ? 0 : 0x1234;
        ASSERT_EQ(frame(), expected_frame(pictures[i], info, around)) << "update " << i + 1;
    }
    movie_exit();
    // A new movie state clears its first frames again.
    movie_init(movie_intro);
    std::fill(sysbuf, sysbuf + 640 * 480, std::uint16_t{0x1234});
    movie_update();
    EXPECT_EQ(frame()[0], 0);
    movie_exit();
}

TEST_F(MovieState, EndsOnTheUpdateAfterTheVideoEnds) {
    // n pictures show on updates 1 to n; update n + 1 finds the end; update n + 2 asks for
    // the next state.
    struct end_case {
        int movie;
        int pictures;
        int next;
    };
    const end_case cases[] = {
        {movie_intro, 1, 0}, {movie_intro, 5, 0}, {movie_credits, 3, 15}, {movie_win, 4, 0}};
    open_display(640, 480);
    for (const end_case& c : cases) {
        write_movie(c.movie, 32, 32, c.pictures);
        requests.clear();
        movie_init(c.movie);
        EXPECT_EQ(updates_to_request(50), c.pictures + 2) << "movie " << c.movie;
        EXPECT_EQ(requests, std::vector<int>{c.next});
        movie_exit();
    }
}

TEST_F(MovieState, EndsOncePastItsPictureLimit) {
    // The win movie's limit is 245: the counter passes it at the 246th picture, and the next
    // update asks for the next state, with the video still running.
    open_display(640, 480);
    write_movie(movie_win, 16, 16, 260);
    movie_init(movie_win);
    EXPECT_EQ(updates_to_request(300), movie_table[movie_win].limit + 2);
    EXPECT_EQ(requests, std::vector<int>{0});
    movie_exit();
}

TEST_F(MovieState, SpaceEndsAMovieAndClicksDoNot) {
    struct key_case {
        int input;
        bool ends;
    };
    const key_case cases[] = {{key_space, true},
                              {input_mouse0, false},
                              {input_mouse0 + 1, false},
                              {key_return, false},
                              {key_escape, false}};
    open_display(640, 480);
    write_movie(movie_credits, 32, 32, 20);
    for (const key_case& c : cases) {
        requests.clear();
        movie_init(movie_credits);
        // Pressed during the first frame.
        keystate[c.input] = keychange[c.input] = 1;
        movie_update();
        if (c.ends) {
            EXPECT_EQ(requests, std::vector<int>{15}) << c.input;
            EXPECT_EQ(keychange[c.input], 0) << "the press is taken";
        } else {
            for (int i = 0; i < 5; ++i) movie_update();
            EXPECT_TRUE(requests.empty()) << c.input;
        }
        // Held, but not pressed again: nothing more.
        requests.clear();
        keychange[c.input] = 0;
        movie_update();
        EXPECT_TRUE(requests.empty()) << c.input;
        keystate[c.input] = 0;
        movie_exit();
    }
}

TEST_F(MovieState, SetsTheFrameRateCursorAndBackgroundAndPutsThemBack) {
    struct rate_case {
        int movie;
        int during, after; // fpswanted, from 20 before
    };
    const rate_case cases[] = {{movie_intro, 20, 20}, {movie_credits, 15, 30}, {movie_win, 15, 30}};
    open_display(640, 480);
    for (const rate_case& c : cases) {
        write_movie(c.movie, 32, 32, 4);
        requests.clear();
        fpswanted = 20;
        movie_init(c.movie);
        EXPECT_EQ(fpswanted, c.during) << c.movie;
        EXPECT_EQ(cursorflag, 0);
        EXPECT_EQ(bgcolor[0] + bgcolor[1] + bgcolor[2], 0);
        movie_update();
        EXPECT_EQ(scene3d, 0);
        movie_exit();
        EXPECT_EQ(fpswanted, c.after) << c.movie;
        EXPECT_EQ(cursorflag, 1);
        EXPECT_EQ(scene3d, 1);
        EXPECT_EQ(bgcolor[0], 17);
        EXPECT_EQ(bgcolor[1], 17);
        EXPECT_EQ(bgcolor[2], 62);
        // The win movie's exit goes home whatever was asked before.
        if (c.movie == movie_win)
            EXPECT_EQ(requests, std::vector<int>{0});
        else
            EXPECT_TRUE(requests.empty());
    }
}

TEST_F(MovieState, ASoundTrackLongerThanItsVideoIsCutAtTheExit) {
    open_display(640, 480);
    dosound = 1;
    ASSERT_EQ(Sound_Init(), 1);
    write_movie(movie_intro, 32, 32, 3);
    write_bytes(path_of(movie_intro, true), test_track(3.0));
    movie_init(movie_intro);
    int n = 0;
    while (requests.empty() && n < 20) {
        movie_update();
        plat().clock->wait_until(plat().clock->micros() + 33333);
        ++n;
        EXPECT_TRUE(plat().audio->stream_playing()) << "update " << n;
    }
    EXPECT_EQ(n, 5);
    movie_exit();
    EXPECT_FALSE(plat().audio->stream_playing());
    EXPECT_FALSE(plat().audio->stream_set_position(0)) << "the stream is released";
}

// ---- missing and damaged files ---------------------------------------------------------

enum file_state : int { f_missing = 0, f_good = 1, f_damaged = 2 };

TEST_F(MovieState, MissingAndDamagedFilesGiveTheirMessages) {
    struct file_case {
        int movie;
        int video, sound;
        int sound_on;
        const char* messages; // the notices, one "caption: text" line each
        const char* fatal;    // the fatal message's text, or null
        bool plays;           // pictures come; otherwise the first update moves on
    };
    const char* problem = "Calyra Dovan Figure Skating has detected a problem.\n You must restart "
                          "the game in order to continue playing.";
    // clang-format off
    const file_case cases[] = {
        // No movie at all: the messages, then on to the next state.
        {movie_intro,   f_missing, f_missing, 1, "Error: open intro.mpg fail\nhey: OpenMPEG failed\n", nullptr, false},
        {movie_credits, f_missing, f_missing, 1, "hey: open test.mpg fail\nhey: OpenMPEG failed\n", nullptr, false},
        {movie_win,     f_missing, f_missing, 1, "hey: open test.mpg fail\n", nullptr, false},
        // A video the decoder cannot open.
        {movie_intro,   f_damaged, f_good,    1, "hey: OpenMPEG failed\n", nullptr, false},
        {movie_credits, f_damaged, f_good,    1, "hey: OpenMPEG failed\n", nullptr, false},
        {movie_win,     f_damaged, f_good,    1, "", problem, false},
        // A sound track that cannot be opened.
        {movie_intro,   f_good,    f_missing, 1, "", problem, true},
        {movie_win,     f_good,    f_damaged, 1, "", problem, true},
        {movie_credits, f_good,    f_missing, 1, "hey: yikes, bad playsag\n", nullptr, true},
        {movie_credits, f_good,    f_damaged, 1, "hey: yikes, bad playsag\n", nullptr, true},
        // Sound off: the track is never looked at.
        {movie_intro,   f_good,    f_missing, 0, "", nullptr, true},
        {movie_win,     f_good,    f_damaged, 0, "", nullptr, true},
        {movie_intro,   f_good,    f_good,    1, "", nullptr, true},
    };
    // clang-format on
    open_display(640, 480);
    for (const file_case& c : cases) {
        const std::string what = std::to_string(c.movie) + " video " + std::to_string(c.video) +
                                 " sound " + std::to_string(c.sound) + " on " +
                                 std::to_string(c.sound_on);
        fs::remove_all(root + "/" + movie_table[c.movie].dir);
        if (c.video == f_good) write_movie(c.movie, 32, 32, 10);
        if (c.video == f_damaged) {
            std::vector<std::uint8_t> noise(3000);
            for (size_t i = 0; i < noise.size(); ++i)
                noise[i] = static_cast<std::uint8_t>(i * 7 + 3);
            write_bytes(path_of(c.movie), noise);
        }
        if (c.sound == f_good) write_bytes(path_of(c.movie, true), test_track(0.5));
        if (c.sound == f_damaged) {
            std::vector<std::uint8_t> t = test_track(0.5);
            t[0] = 'R';
            write_bytes(path_of(c.movie, true), t);
        }
        dosound = c.sound_on;
        ASSERT_EQ(Sound_Init(), 1);
        requests.clear();
        testing::internal::CaptureStderr();
        if (c.fatal) {
            const fatal_error e = expect_fatal([&] { movie_init(c.movie); });
            EXPECT_EQ(e.caption, "Error") << what;
            EXPECT_EQ(e.text, c.fatal) << what;
        } else {
            movie_init(c.movie);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.messages) << what;
        EXPECT_EQ(dir_depth(), 0) << what << ": the directory is restored";
        if (!c.fatal) {
            movie_update();
            EXPECT_EQ(requests.empty(), c.plays) << what;
        }
        movie_exit();
        Sound_Close();
    }
}

// ---- music around the credits and the win movie ----------------------------------------

TEST_F(MovieState, TheCreditsStopTheMusicAndTheMenuTuneFollows) {
    if (!midi_soundfont_path()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    if (!plat().midi) plat().midi = fluidsynth_midi_create(plat().audio);
    domusic = 1;
    ASSERT_EQ(midi_init(), 1);
    smf_track t;
    t.tempo(0, 120);
    for (int b = 0; b < 64; ++b) t.note(static_cast<std::uint32_t>(b * 480), 240, 0, 60, 100);
    write_bytes(root + "/sound/menu.mid", smf_write(480, {t}));
    write_bytes(root + "/sound/other.mid", smf_write(480, {t}));
    std::vector<tune_record> tunes(11, tune_record{"other.mid", "Other", 1});
    tunes[10] = tune_record{"menu.mid", "Menu", 0};
    tune_record* saved_list = tunelist;
    const int saved_count = tunecount;
    tunelist = tunes.data();
    tunecount = 11;
    open_display(640, 480);
    for (int movie : {movie_credits, movie_win}) {
        write_movie(movie, 32, 32, 3);
        midi_play_tune(0);
        ASSERT_EQ(midi_state(), midi_playing);
        movie_init(movie);
        EXPECT_EQ(midi_state(), midi_loaded) << "stopped for the movie " << movie;
        movie_update();
        movie_exit();
        EXPECT_EQ(midi_state(), midi_playing) << "tune 10 after the movie " << movie;
    }
    tunelist = saved_list;
    tunecount = saved_count;
    midi_close();
}

} // namespace
