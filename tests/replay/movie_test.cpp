// The cut-scenes in the real game, headless: a movie written by our writers into a copy of
// the stock data set plays to its end and reaches its next state, Space skips it and a click
// does not, its pictures show centred or stretched (on the software path and through
// OpenGL), its sound track is heard in --audio-out, and a data set without movies goes on.
#include "app/png.h"
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "content/writers/wav.h"
#include "platform/bytes.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct rgb {
    int r, g, b;
};
// The test movie's picture: four quadrants, and a yellow band 16 pixels wide that moves
// right by 16 pixels a picture.
constexpr rgb quadrant[4] = {{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {235, 235, 235}};
constexpr rgb band = {250, 230, 20};

std::vector<std::uint8_t> picture(int w, int h, int i) {
    std::vector<std::uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in_band = x >= 16 * i && x < 16 * i + 16;
            const rgb c = in_band ? band : quadrant[(y >= h / 2) * 2 + (x >= w / 2)];
            std::uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = static_cast<std::uint8_t>(c.r);
            px[1] = static_cast<std::uint8_t>(c.g);
            px[2] = static_cast<std::uint8_t>(c.b);
        }
    return p;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

constexpr int tone_hz = 440;

// A movie of n pictures of w x h in dir/name.mpg, and seconds of a 440 Hz tone beside it.
void write_movie(const std::string& data, const char* dir, const char* name, int w, int h, int n,
                 double seconds) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < n; ++i) pictures.push_back(picture(w, h, i));
    mpeg_options o;
    o.gop = 10;
    write_bytes(data + "/" + dir + "/" + name + ".mpg", mpeg_write(w, h, pictures, o));
    sag_track t;
    t.samples.resize(static_cast<size_t>(seconds * t.rate));
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] = static_cast<std::int16_t>(10000 * std::sin(2 * M_PI * tone_hz * i / t.rate));
    write_bytes(data + "/" + dir + "/" + name + ".sag", sag_write(t));
}

struct run_result {
    game_run run;
    std::string dir; // where the script, the shots and the sound went
};

run_result play(const std::string& data, const std::string& script,
                const std::vector<std::string>& more = {}) {
    run_result r;
    r.dir = fs::path(data).parent_path().string();
    write_file(r.dir + "/movie.txt", script);
    std::vector<std::string> args = {"--headless", "--data", data, "--replay", "movie.txt"};
    args.insert(args.end(), more.begin(), more.end());
    r.run = run_rinkside(args, r.dir);
    return r;
}

struct shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    bool load(const std::string& path) {
        std::uint8_t* p = nullptr;
        if (!png_read_rgb(path.c_str(), &w, &h, &p)) return false;
        px.assign(p, p + static_cast<size_t>(w) * h * 3);
        std::free(p);
        return true;
    }
    // The pixel at (x, y) is near the colour (the video is lossy, the frame 16-bit).
    bool near(int x, int y, rgb c, int tolerance = 24) const {
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
               std::abs(p[2] - c.b) <= tolerance;
    }
};

TEST(MovieReplay, TheIntroPlaysToItsEndAndReachesHome) {
    const std::string data = make_minimal_data("state 13\nstate2 13\n");
    write_movie(data, "intro", "intro", 320, 240, 20, 0.7);
    // 20 pictures on frames 1 to 20, the end found at 21, the request at 22, home at 23.
    const run_result r = play(data, "1 expect curstate 13\n"
                                    "22 expect curstate 13\n"
                                    "23 expect curstate 0\n"
                                    "24 quit\n");
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
}

TEST(MovieReplay, SpaceSkipsAMovieAndAClickDoesNot) {
    const std::string data = make_minimal_data("state 16\nstate2 16\n");
    write_movie(data, "credits", "credits", 64, 48, 200, 1.0);
    const run_result r = play(data, "3 click 0 320 240\n"
                                    "4 click 1 100 100\n"
                                    "8 expect curstate 16\n"
                                    "10 key press 57\n"
                                    "10 expect curstate 16\n"
                                    "11 expect curstate 15\n"
                                    "12 quit\n");
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
}

TEST(MovieReplay, TheCreditsRunAtFifteenAndLeaveThirty) {
    // Whatever the rate before, 15 during the credits and 30 after them.
    const std::string data = make_minimal_data("fpswanted 20\nstate 16\nstate2 16\n");
    write_movie(data, "credits", "credits", 64, 48, 10, 0.5);
    const run_result r = play(data, "2 expect fpswanted 15\n"
                                    "12 expect curstate 16\n"
                                    "13 expect curstate 15\n"
                                    "13 expect fpswanted 30\n"
                                    "14 quit\n");
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
}

// Quadrant centres of a picture of w x h at (x0, y0) scaled by s, and the band of picture i.
void expect_picture(const shot& s, int x0, int y0, int w, int h, int i, double scale,
                    const char* what) {
    auto at = [&](int px, int py) {
        return std::pair<int, int>{x0 + static_cast<int>(px * scale),
                                   y0 + static_cast<int>(py * scale)};
    };
    const int qx[2] = {w * 3 / 8, w * 7 / 8}, qy[2] = {h / 4, h * 3 / 4};
    for (int q = 0; q < 4; ++q) {
        auto [x, y] = at(qx[q % 2], qy[q / 2]);
        EXPECT_TRUE(s.near(x, y, quadrant[q]))
            << what << ": quadrant " << q << " at " << x << "," << y;
    }
    auto [bx, by] = at(16 * i + 8, h / 2 + 20);
    EXPECT_TRUE(s.near(bx, by, band)) << what << ": the band of picture " << i;
}

TEST(MovieReplay, PicturesShowCentredOnAFullScreenAndStretchedOnASmallOne) {
    struct screen_case {
        const char* what;
        const char* config;
        int pw, ph; // the movie
        int x0, y0; // where its corner lands
        double scale;
        bool black_border;
    };
    const screen_case cases[] = {
        {"640 x 480, software", "", 320, 240, 160, 120, 1.0, true},
        {"320 x 240, software", "xres 320\nyres 240\n", 640, 480, 0, 0, 0.5, false},
        {"640 x 480, OpenGL", "selected 1\n", 320, 240, 160, 120, 1.0, true},
    };
    for (const screen_case& c : cases) {
        const std::string data = make_minimal_data(std::string(c.config) + "state 17\nstate2 17\n");
        write_movie(data, "win", "win", c.pw, c.ph, 12, 0.5);
        const run_result r = play(data, "3 shot win3.png\n"
                                        "9 shot win9.png\n"
                                        "10 quit\n");
        ASSERT_EQ(r.run.exit_code, 0) << c.what << ": " << r.run.err;
        shot a, b;
        ASSERT_TRUE(a.load(r.dir + "/win3.png")) << c.what;
        ASSERT_TRUE(b.load(r.dir + "/win9.png")) << c.what;
        // Frame 3 shows picture 2, frame 9 picture 8: the band has moved on.
        expect_picture(a, c.x0, c.y0, c.pw, c.ph, 2, c.scale, c.what);
        expect_picture(b, c.x0, c.y0, c.pw, c.ph, 8, c.scale, c.what);
        if (c.black_border) {
            EXPECT_TRUE(a.near(40, 40, {0, 0, 0}, 0)) << c.what;
            EXPECT_TRUE(a.near(600, 440, {0, 0, 0}, 0)) << c.what;
        }
    }
}

// The strength of a frequency in a stretch of samples (Goertzel), as an amplitude.
double tone_level(const std::vector<double>& x, double hz, int rate) {
    const double w = 2 * M_PI * hz / rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / x.size();
}

TEST(MovieReplay, TheSoundTrackIsHeardWhileTheMoviePlays) {
    // 30 pictures (one second at 30 a second) and 1.5 seconds of tone: Space at frame 25
    // (0.83 s) leaves two thirds of a second of it unplayed, and the exit cuts it off.
    const std::string data = make_minimal_data("dosound 1\nstate 13\nstate2 13\n");
    write_movie(data, "intro", "intro", 64, 48, 30, 1.5);
    const run_result r = play(data,
                              "25 key press 57\n"
                              "26 expect curstate 0\n"
                              "60 quit\n",
                              {"--audio-out", "movie.wav"});
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    wav_info w;
    ASSERT_TRUE(wav_parse(read_file(r.dir + "/movie.wav"), w));
    ASSERT_EQ(w.channels, 2);
    // Left channel, in stretches of 0.1 s.
    const size_t frames = w.data.size() / 4;
    auto stretch = [&](double from) {
        std::vector<double> x;
        const size_t a = static_cast<size_t>(from * w.rate), n = static_cast<size_t>(0.1 * w.rate);
        for (size_t i = a; i < a + n && i < frames; ++i) x.push_back(le_i16(&w.data[4 * i]));
        return x;
    };
    // The movie's 25 frames last 25/30 s; the tone plays from the first of them.
    for (double t : {0.1, 0.4, 0.65}) {
        EXPECT_GT(tone_level(stretch(t), tone_hz, w.rate), 8000.0) << "at " << t << " s";
        EXPECT_LT(tone_level(stretch(t), 3 * tone_hz, w.rate), 800.0) << "at " << t << " s";
    }
    // After Space (frame 25, 0.83 s) and a frame or two of the home screen: no tone.
    for (double t : {1.0, 1.3, 1.6})
        EXPECT_LT(tone_level(stretch(t), tone_hz, w.rate), 300.0) << "at " << t << " s";
}

TEST(MovieReplay, ADataSetWithoutMoviesGoesOnAfterTheMessages) {
    struct no_movie_case {
        int state, next;
        const char* messages;
    };
    const no_movie_case cases[] = {
        {13, 0, "Error: open intro.mpg fail\nhey: OpenMPEG failed\n"},
        {16, 15, "hey: open test.mpg fail\nhey: OpenMPEG failed\n"},
        {17, 0, "hey: open test.mpg fail\n"},
    };
    for (const no_movie_case& c : cases) {
        const std::string s = std::to_string(c.state);
        const std::string data =
            make_minimal_data("dosound 1\nstate " + s + "\nstate2 " + s + "\n");
        for (const char* dir : {"intro", "credits", "win"}) fs::remove_all(data + "/" + dir);
        const run_result r = play(data, "1 expect curstate " + s +
                                            "\n"
                                            "2 expect curstate " +
                                            std::to_string(c.next) +
                                            "\n"
                                            "3 quit\n");
        EXPECT_EQ(r.run.exit_code, 0) << s << ": " << r.run.err;
        EXPECT_NE(r.run.err.find(c.messages), std::string::npos) << s << ": " << r.run.err;
    }
}

} // namespace

namespace {

// The stock data set as it starts: the tests' copy without their start at home.
std::string stock_start_data(const std::string& extra3 = "") {
    const std::string data = make_minimal_data();
    write_file(data + "/config/config3.txt", "dosound 0\ndomusic 0\n" + extra3);
    return data;
}

// The share of a picture's pixels in the rectangle that are near the colour.
double share_near(const shot& s, int x0, int y0, int x1, int y1, rgb c, int tolerance) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) hit += s.near(x, y, c, tolerance);
    return n ? static_cast<double>(hit) / n : 0;
}

// The share of pixels that are not dark.
double share_lit(const shot& s) {
    int hit = 0;
    for (size_t i = 0; i < s.px.size(); i += 3) hit += s.px[i] + s.px[i + 1] + s.px[i + 2] > 120;
    return static_cast<double>(hit) / (s.px.size() / 3);
}

TEST(StockMovieReplay, TheGameOpensWithTheIntroWhichEndsInItsTitleAndLeadsHome) {
    // 480 pictures on frames 1 to 480: the end is found at 481, requested at 482, home at 483.
    const std::string data = stock_start_data();
    const run_result r = play(data, "1 expect curstate 13\n"
                                    "200 shot skating.png\n"
                                    "470 shot title.png\n"
                                    "482 expect curstate 13\n"
                                    "483 expect curstate 0\n"
                                    "484 quit\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    shot skating, title;
    ASSERT_TRUE(skating.load(r.dir + "/skating.png"));
    ASSERT_TRUE(title.load(r.dir + "/title.png"));
    // The rink fills the screen; the ice is near white.
    EXPECT_GT(share_lit(skating), 0.6);
    EXPECT_GT(share_near(skating, 0, 240, 640, 480, {236, 240, 250}, 40), 0.2);
    // "Rinkside" across the middle in the title's pink.
    EXPECT_GT(share_near(title, 120, 190, 520, 280, {247, 89, 143}, 40), 0.15);
    EXPECT_LT(share_near(skating, 120, 190, 520, 280, {247, 89, 143}, 40), 0.02);
}

TEST(StockMovieReplay, SpaceSkipsTheIntroAtOnce) {
    const std::string data = stock_start_data();
    const run_result r = play(data, "1 key press 57\n"
                                    "1 expect curstate 13\n"
                                    "2 expect curstate 0\n"
                                    "3 quit\n");
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
}

TEST(StockMovieReplay, TheIntrosSoundIsHeardWhileItPlays) {
    const std::string data = stock_start_data("dosound 1\n");
    const run_result r = play(data, "300 quit\n", {"--audio-out", "intro.wav"});
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    wav_info w;
    ASSERT_TRUE(wav_parse(read_file(r.dir + "/intro.wav"), w));
    ASSERT_EQ(w.channels, 2);
    // Every second after the first, up to frame 300 (10 s): music and the crowd.
    const size_t frames = w.data.size() / 4;
    for (int second = 1; second < 9; ++second) {
        double sq = 0;
        const size_t a = static_cast<size_t>(second) * w.rate, n = static_cast<size_t>(w.rate);
        ASSERT_LE(a + n, frames);
        for (size_t i = a; i < a + n; ++i) sq += std::pow(le_i16(&w.data[4 * i]), 2);
        EXPECT_GT(std::sqrt(sq / n), 300.0) << "at " << second << " s";
    }
}

TEST(StockMovieReplay, WhoMadeThisRollsTheCreditsAndReturnsToTheOptions) {
    const std::string data = make_minimal_data("state 15\nstate2 15\n");
    const run_result r = play(data, "1 expect curstate 15\n"
                                    "+0 await buttonphase 1 400\n"
                                    "+0 click-on but_cred.lwo\n"
                                    "+1 await curstate 16 300\n"
                                    "+2 expect fpswanted 15\n"
                                    "+250 shot credits.png\n"
                                    "+0 await curstate 15 800\n"
                                    "+0 expect fpswanted 30\n"
                                    "+1 quit\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    shot s;
    ASSERT_TRUE(s.load(r.dir + "/credits.png"));
    // Letters: the roll's near-white and pale lilac over a darkened rink.
    const double ink = share_near(s, 0, 0, 640, 480, {240, 244, 255}, 30) +
                       share_near(s, 0, 0, 640, 480, {190, 200, 236}, 25);
    EXPECT_GT(ink, 0.01);
    EXPECT_LT(ink, 0.4);
}

TEST(StockMovieReplay, TheWinnersMovieShowsThePodium) {
    const std::string data = make_minimal_data("state 17\nstate2 17\n");
    const run_result r = play(data, "120 shot podium.png\n"
                                    "121 quit\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    shot s;
    ASSERT_TRUE(s.load(r.dir + "/podium.png"));
    EXPECT_GT(share_lit(s), 0.3);
    // Her dress (the star's violet) in the middle of the picture, on the top step.
    EXPECT_GT(share_near(s, 240, 140, 400, 340, {150, 110, 230}, 60), 0.05);
}

} // namespace
