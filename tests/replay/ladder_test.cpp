// The competition ladder through real performances of the star's stock routine: four rounds
// skated clean win the worlds and lead to the winner's movie; a round skated badly at the
// sectionals sends the player back to the regionals.
#include "tests/replay/performance_fixture.h"
#include "tests/replay/run_game.h"

#include "app/png.h"
#include "flow/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// With this seed every round's best rival stays below a perfect 48.0.
constexpr const char* ladder_seed = "5";

std::map<std::string, std::string> printed(const std::string& out) {
    std::map<std::string, std::string> v;
    std::istringstream in(out);
    for (std::string name, value; in >> name >> value;) v[name + std::to_string(v.size())] = value;
    return v;
}

// One round from its introduction screen (state) to the kiss-and-cry with every card shown:
// the board, the compete button, the routine (every jump clean, or none timed at all).
std::string skate_round(int state, int takeoffs, bool clean, const std::string& tag) {
    std::string s = "+0 await curstate " + std::to_string(state) +
                    " 300\n"
                    "+0 await buttonphase 1 400\n"
                    "+0 shot board" +
                    tag +
                    ".png\n"
                    "+0 print rivalscore1\n"
                    "+0 click-on butcomp.lwo\n"
                    "+1 await curstate 9 300\n"
                    "+0 expect compete 1\n";
    if (clean) s += timed_jumps(takeoffs, false);
    s += "+0 await curstate 10 5000\n"
         "+360 shot kisscry" +
         tag +
         ".png\n" // 2.3 s, then 1.3 s a card
         "+0 print scoreavg\n"
         "+0 print youplaced\n";
    return s;
}

// From the kiss-and-cry of a round placed first to the podium and on to next_state.
std::string podium(int next_state, const std::string& tag) {
    return "+0 move-to butbka2.lwo\n"
           "+20 click-on butbka2.lwo\n"
           "+1 await curstate 11 300\n"
           "+40 shot podium" +
           tag +
           ".png\n"
           // The podium scene loops: a click stops it and its buttons answer.
           "+0 mouse move 600 20\n"
           "+1 mouse down 0\n"
           "+1 mouse up 0\n"
           "+0 await buttonphase 1 100\n"
           "+0 click-on butbka.lwo\n"
           "+1 await curstate " +
           std::to_string(next_state) + " 300\n";
}

// The mean of a shot's colour values, or -1 when it cannot be read.
double brightness(const std::string& path) {
    int w = 0, h = 0;
    std::uint8_t* rgb = nullptr;
    if (!png_read_rgb(path.c_str(), &w, &h, &rgb)) return -1;
    double sum = 0;
    const size_t n = static_cast<size_t>(w) * h * 3;
    for (size_t i = 0; i < n; ++i) sum += rgb[i];
    std::free(rgb);
    return n ? sum / static_cast<double>(n) : -1;
}

const char* ladder_start = "1 expect curstate 1\n"
                           "+0 await buttonphase 1 400\n"
                           "+0 click-on buttourn.lwo\n";

TEST(Ladder, FourCleanRoundsWinTheWorldsAndPlayTheWinnersMovie) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    const int takeoffs = stock_takeoffs(data);
    ASSERT_GE(takeoffs, 5);
    const int intro[] = {st_regionals, st_sectionals, st_nationals, st_worlds};
    std::string script = ladder_start;
    for (int r = 0; r < 4; ++r) {
        const std::string tag = std::to_string(r + 1);
        script += skate_round(intro[r], takeoffs, true, tag);
        script += "+0 expect youplaced 1\n";
        script += podium(r < 3 ? intro[r + 1] : st_winmovie, tag);
        script += "+0 expect round " + std::to_string(r < 3 ? r + 1 : 0) + "\n";
    }
    script += "+0 expect compete 0\n+0 quit\n";
    write_file(dir + "/ladder.txt", script);
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--seed", ladder_seed, "--replay", "ladder.txt"}, dir);
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS")) // shots for a person to look at
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed(r.out);
    // Per round: the best rival, the average of the marks (6.0: a perfect 48.0), the place.
    ASSERT_EQ(v.size(), 12u) << r.out;
    for (int k = 0; k < 4; ++k) {
        const double best = std::atof(v["rivalscore1" + std::to_string(3 * k)].c_str());
        EXPECT_LT(best, 48.0) << "round " << k + 1;
        EXPECT_GT(best, 40.0) << "round " << k + 1;
        EXPECT_NEAR(std::atof(v["scoreavg" + std::to_string(3 * k + 1)].c_str()), 6.0, 1e-4)
            << "round " << k + 1;
        EXPECT_EQ(v["youplaced" + std::to_string(3 * k + 2)], "1") << "round " << k + 1;
    }
    for (const char* shot : {"board1", "kisscry1", "podium1", "board4", "kisscry4", "podium4"}) {
        EXPECT_GT(brightness(dir + "/" + shot + ".png"), 20.0) << shot << " is missing or dark";
    }
}

TEST(Ladder, ARoundLostAtTheSectionalsStartsTheLadderAgain) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    const int takeoffs = stock_takeoffs(data);
    std::string script = ladder_start;
    script += skate_round(st_regionals, takeoffs, true, "1");
    script += podium(st_sectionals, "1");
    script += skate_round(st_sectionals, takeoffs, false, "2");
    // Not placed: only "Return", and it leads back to the activities with the ladder reset.
    script += "+0 expect youplaced 0\n"
              "+0 move-to butbka.lwo\n"
              "+20 click-on butbka.lwo\n"
              "+1 await curstate 1 300\n"
              "+0 expect round 0\n"
              "+0 expect compete 0\n"
              "+0 await buttonphase 1 400\n"
              "+0 click-on buttourn.lwo\n"
              "+1 await curstate 5 300\n"
              "+0 quit\n";
    write_file(dir + "/lost.txt", script);
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--seed", ladder_seed, "--replay", "lost.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed(r.out);
    ASSERT_EQ(v.size(), 6u) << r.out;
    EXPECT_EQ(v["youplaced2"], "1");
    const double sectionals_total = 8 * std::atof(v["scoreavg4"].c_str());
    const double best = std::atof(v["rivalscore13"].c_str());
    EXPECT_LT(sectionals_total, best);
    EXPECT_EQ(v["youplaced5"], "0");
}

} // namespace
