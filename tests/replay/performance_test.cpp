// Whole performances on copies of the stock data set: from home through "Hey, Let's Go Skate!"
// and the star's routine back home, every jump timed clean or every jump missed, on the
// software path and on OpenGL (the stock catalogue, and a small one of the tests' own whose
// marks are known); the skating camera's modes; pause; the particles; the ways out; damaged
// content; and competition rounds that go on to the kiss-and-cry.
#include "app/png.h"
#include "content/writers/lws_writer.h"
#include "content/writers/tsp_writer.h"
#include "tests/replay/performance_fixture.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct picture : shot {
    // Pixels of a box that differ from the other picture's by more than a little.
    int differing(const picture& o, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t *a = at(x, y), *b = o.at(x, y);
                n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
            }
        return n;
    }
    double brightness() const {
        double s = 0;
        for (std::uint8_t v : rgb) s += v;
        return rgb.empty() ? 0 : s / static_cast<double>(rgb.size());
    }
};

// The NAME VALUE lines the replay printed.
std::map<std::string, std::string> printed(const std::string& out) {
    std::map<std::string, std::string> v;
    std::istringstream in(out);
    std::string name, value;
    while (in >> name >> value) v[name] = value;
    return v;
}

void keep_shots(const std::string& dir) {
    // RINK_KEEP_SHOTS=DIR keeps the shots for a person to look at.
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string print_results() {
    std::string s;
    for (int k = 1; k <= 8; ++k) s += "+0 print mark" + std::to_string(k) + "\n";
    return s + "+0 print cleanlandings\n+0 print stumbles\n+0 print falls\n+0 print fatigue\n";
}

// The start of every run: home, its buttons ready, then "Hey, Let's Go Skate!".
const char* go_skate = "1 expect curstate 0\n"
                       "+0 await buttonphase 1 400\n"
                       "+1 click-on butjuskt.lwo\n"
                       "+1 await curstate 9 300\n"
                       "+0 expect rinknum 0\n";

struct routine_run {
    game_run r;
    std::map<std::string, std::string> values;
    std::string dir;
};

// The star's routine, from home and back: the stock one (the catalogue the build wrote), or
// the fixture's.
routine_run run_routine(bool timed, const std::string& extra3, bool stock = false) {
    std::string data = make_minimal_data(extra3);
    int takeoffs = stock_takeoffs(data);
    if (!stock) {
        std::vector<int> routine = fixture_routine();
        write_performance_data(data, routine);
        takeoffs = takeoff_count(routine);
    }
    routine_run out;
    out.dir = fs::path(data).parent_path().string();
    std::string script = go_skate;
    if (timed) script += timed_jumps(takeoffs, true);
    script += "+0 await curstate 0 4000\n" + print_results() + "+0 quit\n";
    write_file(out.dir + "/routine.txt", script);
    out.r = run_rinkside({"--headless", "--data", data, "--replay", "routine.txt"}, out.dir);
    out.values = printed(out.r.out);
    keep_shots(out.dir);
    return out;
}

double total_of(const std::map<std::string, std::string>& v) {
    double t = 0;
    for (int k = 1; k <= 8; ++k) t += std::atof(v.at("mark" + std::to_string(k)).c_str());
    return t;
}

void expect_marks_in_range(const std::map<std::string, std::string>& v, const char* what) {
    for (int k = 1; k <= 8; ++k) {
        std::string name = "mark" + std::to_string(k);
        ASSERT_TRUE(v.count(name)) << what << ": " << name << " not printed";
        double m = std::atof(v.at(name).c_str());
        EXPECT_GE(m, 4.0) << what << " " << name;
        EXPECT_LE(m, 6.0) << what << " " << name;
        // One decimal, truncated.
        EXPECT_NEAR(m * 10, std::round(m * 10), 1e-6) << what << " " << name;
    }
}

// The fixture's routine runs over 90 seconds, uses every variety of its catalogue and times
// four take-offs: all clean, it is worth 6.0 from every judge.
TEST(PerformanceReplay, APerfectRoutineGetsSixFromEveryJudge) {
    routine_run run = run_routine(true, "");
    ASSERT_EQ(run.r.exit_code, 0) << run.r.err;
    expect_marks_in_range(run.values, "perfect");
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(run.values["mark" + std::to_string(k)], "6.0");
    EXPECT_EQ(run.values["cleanlandings"], std::to_string(takeoff_count(fixture_routine())));
    picture p;
    ASSERT_TRUE(p.load(run.dir + "/backswing.png"));
    EXPECT_GT(p.colours(), 100) << "the rink and the meter look flat";
}

// The star's own routine from the stock catalogue, every jump timed clean and every jump
// missed: clean landings only, or falls only and lower marks.
void star_routine_clean_and_missed(const char* path, const std::string& extra) {
    const int takeoffs = stock_takeoffs(make_minimal_data());
    ASSERT_GE(takeoffs, 4) << "the star's routine times four jumps or more";
    routine_run clean = run_routine(true, extra, true);
    routine_run missed = run_routine(false, extra, true);
    ASSERT_EQ(clean.r.exit_code, 0) << clean.r.err;
    ASSERT_EQ(missed.r.exit_code, 0) << missed.r.err;
    expect_marks_in_range(clean.values, "clean");
    expect_marks_in_range(missed.values, "missed");
    EXPECT_EQ(clean.values["cleanlandings"], std::to_string(takeoffs));
    EXPECT_EQ(clean.values["falls"], "0");
    EXPECT_EQ(missed.values["falls"], std::to_string(takeoffs));
    EXPECT_EQ(missed.values["cleanlandings"], "0");
    // Every fall costs each judge at least 0.2.
    EXPECT_LE(total_of(missed.values), total_of(clean.values) - 1.0);
    std::printf("the star's routine (%s): %d jumps, total %.1f clean, %.1f missed; marks", path,
                takeoffs, total_of(clean.values), total_of(missed.values));
    for (int k = 1; k <= 8; ++k)
        std::printf(" %s", clean.values["mark" + std::to_string(k)].c_str());
    std::printf("\n");
    picture p;
    ASSERT_TRUE(p.load(clean.dir + "/backswing.png"));
    EXPECT_GT(p.colours(), 100);
}

TEST(PerformanceReplay, TheStarsRoutineOnTheSoftwarePath) {
    star_routine_clean_and_missed("software", "");
}

TEST(PerformanceReplay, TheStarsRoutineOnOpenGl) {
    star_routine_clean_and_missed("opengl", "selected 1\n");
}

TEST(PerformanceReplay, MissedJumpsFallAndScoreLower) {
    const int takeoffs = takeoff_count(fixture_routine());
    routine_run clean = run_routine(true, "");
    routine_run missed = run_routine(false, "");
    ASSERT_EQ(clean.r.exit_code, 0) << clean.r.err;
    ASSERT_EQ(missed.r.exit_code, 0) << missed.r.err;
    expect_marks_in_range(missed.values, "missed");
    EXPECT_EQ(missed.values["cleanlandings"], "0");
    EXPECT_EQ(missed.values["falls"], std::to_string(takeoffs));
    // Each fall costs every judge at least 0.2, far more than the jitter between runs.
    EXPECT_LT(total_of(missed.values), total_of(clean.values) - 8 * 0.2 * takeoffs + 1.0);
    std::printf("missed jumps: total %.1f against %.1f clean\n", total_of(missed.values),
                total_of(clean.values));
}

// Every camera mode the button reaches, from the first glide: left clicks go 1, 2 ... 6 and
// round to 1 again (mode 0 belongs to the routine editor), a right click from 1 goes to 6.
// Each blend takes 30 frames, during which the button does nothing.
TEST(PerformanceReplay, TheCameraButtonGoesThroughEveryMode) {
    std::string data = make_minimal_data();
    write_performance_data(data, fixture_routine());
    std::string dir = fs::path(data).parent_path().string();
    std::string script = go_skate;
    script += "+35 expect curcammode 1\n+0 shot mode1.png\n";
    for (int m = 2; m <= 6; ++m)
        script += "+1 click-on butcam.lwo\n+33 expect curcammode " + std::to_string(m) +
                  "\n+0 shot mode" + std::to_string(m) + ".png\n";
    script += "+1 click-on butcam.lwo\n"
              "+3 click-on butcam.lwo\n" // inside the blend: nothing
              "+31 expect curcammode 1\n"
              "+1 click-on butcam.lwo 1\n"
              "+33 expect curcammode 6\n"
              "+0 quit\n";
    write_file(dir + "/modes.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "modes.txt"}, dir);
    keep_shots(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<picture> shots(7);
    for (int m = 1; m <= 6; ++m)
        ASSERT_TRUE(shots[m].load(dir + "/mode" + std::to_string(m) + ".png"));
    // Above the meter every mode shows the rink from somewhere else.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            EXPECT_GT(shots[a].differing(shots[b], 0, 0, 640, 360), 640 * 360 / 20)
                << "modes " << a << " and " << b << " look the same";
}

// Pause during the backswing: the click on the logo is also the meter's press, so the swing
// turns; then the picture dims to half and holds, the needle stands still, and a press still
// stops it.
TEST(PerformanceReplay, PauseDimsTheFrameAndFreezesTheNeedle) {
    std::string data = make_minimal_data();
    write_performance_data(data, fixture_routine());
    std::string dir = fs::path(data).parent_path().string();
    std::string script = go_skate;
    script += "+0 await meterphase 1 1200\n"
              "+0 shot before.png\n"
              "+1 click-on logo.lwo\n"
              "+0 expect meterphase 2\n"
              "+2 expect paused 1\n"
              "+1 print meterpos\n"
              "+1 shot paused.png\n"
              "+5 print meterpos\n"
              "+0 expect meterphase 2\n"
              "+1 key press 57\n"
              "+0 expect meterphase 0\n"
              "+1 print meterscore\n"
              "+0 click-on logo.lwo\n"
              "+3 expect paused 0\n"
              "+0 quit\n";
    write_file(dir + "/pause.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "pause.txt"}, dir);
    keep_shots(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream out(r.out);
    std::string name, a, b, score;
    out >> name >> a >> name >> b >> name >> score;
    EXPECT_EQ(a, b) << "the needle moved during the pause";
    EXPECT_GT(std::atoi(score.c_str()), 0);
    picture before, paused;
    ASSERT_TRUE(before.load(dir + "/before.png"));
    ASSERT_TRUE(paused.load(dir + "/paused.png"));
    double ratio = paused.brightness() / before.brightness();
    EXPECT_GT(ratio, 0.40);
    EXPECT_LT(ratio, 0.60);
}

// A competition round (compete set by the configuration) that ends by itself is judged: the
// kiss-and-cry reveals the eight cards and the total, and with no rivals drawn the skater
// places, so only "To Awards Screen" shows.
TEST(PerformanceReplay, ACompetitionRoundGoesOnToTheKissAndCry) {
    std::string data = make_minimal_data("compete 1\nstate 9\nstate2 9\n");
    write_performance_data(data, fixture_routine());
    std::string dir = fs::path(data).parent_path().string();
    write_file(dir + "/round.txt", "1 expect curstate 9\n"
                                   "+0 await curstate 10 4000\n"
                                   "+0 print youplaced\n"
                                   "+0 print falls\n"
                                   "+1 shot waiting.png\n"
                                   "+360 shot cards.png\n" // 2.3 s, then 1.3 s a card
                                   "+0 print scoreavg\n"
                                   "+0 move-to butbka2.lwo\n"
                                   "+20 expect hoverlabel 'To Awards Screen'\n"
                                   "+1 click-on butbka2.lwo\n"
                                   "+1 await curstate 11 300\n"
                                   "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "round.txt"}, dir);
    keep_shots(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed(r.out);
    EXPECT_EQ(v["youplaced"], "1");
    EXPECT_EQ(v["falls"], std::to_string(takeoff_count(fixture_routine())));
    double avg = std::atof(v["scoreavg"].c_str());
    EXPECT_GE(avg, 4.0);
    EXPECT_LT(avg, 6.0);
    picture waiting, cards;
    ASSERT_TRUE(waiting.load(dir + "/waiting.png"));
    ASSERT_TRUE(cards.load(dir + "/cards.png"));
    EXPECT_GT(cards.colours(), 200);
    // The board along the top: the cards have turned from blank to digits.
    EXPECT_GT(cards.differing(waiting, 60, 0, 580, 90), 500) << "no card was drawn";
}

// Straight into the kiss-and-cry from the configuration: the marks are the 4.0s nothing has
// changed yet, and the button shown leads where its case says.
TEST(PerformanceReplay, TheKissAndCryShowsOneWayOn) {
    struct way {
        const char* config;
        const char* button;
        const char* label;
        int state;
    } ways[] = {
        {"", "butbka.lwo", "Return", 0},
        {"page3 1\n", "butbka3.lwo", "Back To Create Program", 3},
    };
    for (const way& w : ways) {
        SCOPED_TRACE(w.label);
        std::string data = make_minimal_data(std::string("state 10\nstate2 10\n") + w.config);
        std::string dir = fs::path(data).parent_path().string();
        write_file(dir + "/way.txt", std::string("1 expect curstate 10\n"
                                                 "+0 print scoreavg\n"
                                                 "+0 await buttonphase 1 200\n"
                                                 "+360 shot cards.png\n"
                                                 "+0 move-to ") +
                                         w.button + "\n+20 expect hoverlabel '" + w.label +
                                         "'\n+1 click-on " + w.button + "\n+1 await curstate " +
                                         std::to_string(w.state) +
                                         " 300\n+0 print page3\n+0 quit\n");
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "way.txt"}, dir);
        keep_shots(dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::map<std::string, std::string> v = printed(r.out);
        EXPECT_EQ(v["scoreavg"], "4");
        EXPECT_EQ(v["page3"], "0") << "leaving clears page3";
    }
}

// The ways out of a performance away from a competition: Escape and "Return" lead to the
// rink's follow-on screen (home for the stadium rink); with performanceend 0 the program starts
// again from its first move instead of ending.
TEST(PerformanceReplay, EscapeReturnAndTheProgramThatRepeats) {
    std::string data = make_minimal_data("performanceend 0\n");
    write_performance_data(data, {fm_glide, fm_pleaser}); // 600 frames
    std::string dir = fs::path(data).parent_path().string();
    std::string script = go_skate;
    script += "+5 key press 1\n"
              "+1 await curstate 0 100\n"
              "+0 await buttonphase 1 400\n"
              "+1 click-on butjuskt.lwo\n"
              "+1 await curstate 9 300\n"
              "+0 await 'current anim' 1 400\n"
              "+0 await 'current anim' 0 400\n" // round again
              "+30 expect curstate 9\n"
              "+0 move-to butbka.lwo\n"
              "+20 expect hoverlabel Return\n"
              "+1 click-on butbka.lwo\n"
              "+1 await curstate 0 100\n"
              "+0 quit\n";
    write_file(dir + "/out.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "out.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
}

// A performance whose untimed jump fell, left half-way: the next one lays her path out again
// with the clean landing, so that with the same seed it looks the same frame for frame (laid
// out with the fall her path drifts off towards the boards).
TEST(PerformanceReplay, AfterAFallTheNextPerformanceIsLaidOutWithTheCleanLanding) {
    std::string data = make_minimal_data(); // the star's stock routine
    std::string dir = fs::path(data).parent_path().string();
    auto past_first_landing = [](const char* shot) {
        return std::string("+0 await 'current anim' 5 3000\n"
                           "+0 print falls\n"
                           "+60 shot ") +
               shot + "\n";
    };
    std::string script = go_skate + past_first_landing("first.png") +
                         "+1 key press 1\n"
                         "+1 await curstate 0 100\n"
                         "+0 await buttonphase 1 400\n"
                         "+1 click-on butjuskt.lwo\n"
                         "+1 await curstate 9 300\n" +
                         past_first_landing("second.png") + "+0 quit\n";
    write_file(dir + "/again.txt", script);
    game_run r =
        run_rinkside({"--headless", "--data", data, "--seed", "3", "--replay", "again.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("falls 0"), std::string::npos) << "the untimed jump fell: " << r.out;
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = bytes(dir + "/first.png"), second = bytes(dir + "/second.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the two performances differ at the same frame";
}

// Blade spray on every rink, fountain drops on the mall rink: particles that come and go, so
// that their number holds steady while she skates.
TEST(PerformanceReplay, SprayAndFountainDropsComeAndGo) {
    for (int rink : {0, 2}) {
        SCOPED_TRACE(rink);
        std::string data =
            make_minimal_data("state 9\nstate2 9\nrinknum " + std::to_string(rink) + "\n");
        write_performance_data(data, fixture_routine());
        std::string dir = fs::path(data).parent_path().string();
        std::string script = "1 expect curstate 9\n";
        for (int k = 0; k < 3; ++k) script += "+100 print spray\n+0 print drops\n";
        script += "+0 shot particles.png\n+0 quit\n";
        write_file(dir + "/particles.txt", script);
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "particles.txt"}, dir);
        keep_shots(dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::istringstream out(r.out);
        std::string name;
        int spray[3], drops[3];
        for (int k = 0; k < 3; ++k) out >> name >> spray[k] >> name >> drops[k];
        for (int k = 0; k < 3; ++k) {
            // Three a frame from each blade on the ice, gone within a second.
            EXPECT_GE(spray[k], 6);
            EXPECT_LE(spray[k], 6 * 30);
            if (rink == 2) {
                // One a frame from each fountain, each living up to a second and its fall.
                EXPECT_GE(drops[k], 2 * 15);
                EXPECT_LE(drops[k], 2 * 90);
            } else {
                EXPECT_EQ(drops[k], 0);
            }
        }
    }
}

// Damaged or missing content of the two screens ends the game with a message naming what
// is wrong, never with a crash.
TEST(PerformanceReplay, DamagedContentStopsTheGameWithAMessage) {
    auto glyphs = [](int n, int w, int h) {
        std::vector<tsp_sprite> set(n);
        for (tsp_sprite& g : set) {
            g.width = w;
            g.height = h;
            g.bgr.assign(static_cast<size_t>(w) * h * 3, 200);
        }
        return set;
    };
    lws_scene bare; // a meter of nothing but its bar
    lws_item bar;
    bar.name = "meterbar.lwo";
    bar.keys = {lws_key_at(0, 0, 0, 40)};
    bare.items = {bar};
    struct damage {
        const char* what;
        int state;
        std::function<void(const std::string& data)> apply;
        const char* message;
    } cases[] = {
        {"no meter", 9, [](const std::string& d) { fs::remove(d + "/powerbar/meter.lws"); },
         "meter.lws"},
        {"a meter without its needle", 9,
         [&](const std::string& d) { lws_write_file(d + "/powerbar/meter.lws", bare); },
         "Err: can't find treename 'needle.lwo'"},
        {"no particle", 9, [](const std::string& d) { fs::remove(d + "/helperobj/particle.lwo"); },
         "particle.lwo"},
        {"masks of another size", 10,
         [&](const std::string& d) {
             tsp_write_file(d + "/helperobj/num24a.tsp", glyphs(11, 3, 4));
         },
         "err: num24a.tsp: glyph 0 is 3 x 4, its digit in num24.tsp"},
        {"too few digits", 10,
         [&](const std::string& d) { tsp_write_file(d + "/helperobj/num24.tsp", glyphs(5, 8, 8)); },
         "err: num24.tsp holds 5 glyphs, 11 needed"},
        {"no name font", 10,
         [](const std::string& d) { fs::remove(d + "/helperobj/twelve24.tsp"); },
         "hey: can't find twelve24.tsp"},
        {"a judge's card missing", 10,
         [](const std::string& d) { fs::remove(d + "/kissncry/judge4.lwo"); }, "judge4.lwo"},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::string st = std::to_string(c.state);
        std::string data = make_minimal_data("state " + st + "\nstate2 " + st + "\n");
        write_performance_data(data, fixture_routine());
        c.apply(data);
        game_run r = run_rinkside({"--headless", "--data", data, "--frames", "5"}, ".");
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A round of the ladder from its introduction screen: the rivals on the board, "Compete In
// Regionals" onto the competition rink, the star's routine with every jump missed, and at the
// kiss-and-cry a total below the rivals' (the regionals' lie from 40 up), so that only
// "Return" shows; leaving puts the ladder back to its first round at the activities.
TEST(PerformanceReplay, AnUnplacedRoundReturnsToTheActivities) {
    std::string data = make_minimal_data("state 5\nstate2 5\n");
    std::string dir = fs::path(data).parent_path().string();
    write_file(dir + "/round.txt", "1 expect curstate 5\n"
                                   "+0 await buttonphase 1 400\n"
                                   "+1 click-on butcomp.lwo\n"
                                   "+1 await curstate 9 300\n"
                                   "+0 expect compete 1\n"
                                   "+0 expect rinknum 4\n"
                                   "+0 await curstate 10 4000\n"
                                   "+0 print youplaced\n"
                                   "+0 print rivalscore3\n"
                                   "+360 print scoreavg\n"
                                   "+0 shot unplaced.png\n"
                                   "+0 move-to butbka.lwo\n"
                                   "+20 expect hoverlabel Return\n"
                                   "+1 click-on butbka.lwo\n"
                                   "+1 await curstate 1 300\n"
                                   "+0 expect round 0\n"
                                   "+0 expect compete 0\n"
                                   "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "round.txt"}, dir);
    keep_shots(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed(r.out);
    EXPECT_EQ(v["youplaced"], "0");
    EXPECT_LE(8 * std::atof(v["scoreavg"].c_str()), std::atof(v["rivalscore3"].c_str()));
}

} // namespace
