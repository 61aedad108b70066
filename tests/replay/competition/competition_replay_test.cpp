// The competition screens in the real game on the stock data set: from the activities into
// the regionals, each round's board (the rivals the game's rule draws for a fixed seed, and
// their text on the plates of a 640 x 480 shot), the compete and start buttons, and the
// awards podium for each place with where its Return leads.
#include "app/png.h"
#include "flow/state.h"
#include "game/competition/ladder.h"
#include "tests/replay/run_game.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using picture = shot;

// The board font's ink: near white.
bool ink(int r, int g, int b) {
    // All three channels must be high, with green allowed a little lower: 236, 221, 236 counts,
    // while 236, 220, 236 doesn't.
    return r > 235 && g > 220 && b > 235;
}
// The star's leotard and skirt: violet.
bool violet(int r, int g, int b) {
    // Works on differences between channels, so grey and white fail at any brightness. For example
    // 120, 60, 160 passes: blue is 100 above green and 40 above red, and red is 60 above green.
    return b > g + 80 && r > g + 25 && b > r + 20;
}

// Where the stock scenes put the plates on a 640 x 480 screen: each row's name text (right
// of its place badge) and its score.
struct plate_box {
    int x0, y0, x1, y1;
};
// Rows are 64 pixels apart and each box is 48 high, so row 2 covers y 228 up to 276.
plate_box name_box(int row) {
    return {92, 100 + 64 * row, 500, 148 + 64 * row};
}
// Uses the same vertical spans as name_box and starts 8 pixels to the right of it, so no pixel is
// counted for both.
plate_box score_box(int row) {
    return {508, 100 + 64 * row, 600, 148 + 64 * row};
}

// The rivals the game must draw when a screen load seeds the generator with seed.
void expected_rivals(unsigned seed, int round, rival out[rival_count]) {
    // The generator's state is shared by the whole process, so it is seeded right before the draw.
    // The result then depends on the seed and round alone, not on earlier tests.
    std::srand(seed);
    rivals_draw(competition_rounds[round], out, game_random);
}

// Turns the drawn rivals into replay lines that the game run checks against its own values. The
// array counts from 0 but the replay names count from 1, so r[0] is checked as rivalname1 and
// rivalscore1.
std::string board_expectations(const rival (&r)[rival_count]) {
    std::string s;
    for (int k = 0; k < rival_count; ++k) {
        char text[32];
        // Five decimals are written, so a score of 5.25 becomes 5.25000.
        std::snprintf(text, sizeof text, "%1.5f", static_cast<double>(r[k].score));
        s += "+0 expect rivalname" + std::to_string(k + 1) + " '" + r[k].name + "'\n";
        s += "+0 expect rivalscore" + std::to_string(k + 1) + " " + text + "\n";
    }
    return s;
}

// Copies the whole run directory, data and script included, and does nothing when the variable is
// unset.
void keep_shots(const std::string& dir) {
    // RINK_KEEP_SHOTS=DIR keeps the shots for a person to look at.
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The ASSERT lines leave only this helper, not the test that called it. Loading and size are
// checked first because the boxes are fixed for 640 x 480 and count doesn't clip.
void expect_board_written(const std::string& shot) {
    picture p;
    ASSERT_TRUE(p.load(shot)) << shot;
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 480);
    for (int row = 0; row < rival_count; ++row) {
        const plate_box n = name_box(row), s = score_box(row);
        // The name box has 408 * 48 = 19584 pixels, so 300 asks only that some text is there.
        // Which name it is gets checked by the script's expect lines.
        EXPECT_GT(p.count(n.x0, n.y0, n.x1, n.y1, ink), 300) << shot << ": no name in row " << row;
        EXPECT_GT(p.count(s.x0, s.y0, s.x1, s.y1, ink), 150) << shot << ": no score in row " << row;
    }
}

TEST(CompetitionReplay, SkateInCompetitionOpensTheRegionalsBoardAndCompeteStartsOnTheRink) {
    constexpr unsigned seed = 11;
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    rival want[rival_count];
    expected_rivals(seed, 0, want);
    // The click waits for buttonphase 1 on each screen, and the rivals are checked before compete
    // is pressed, while the board is still up.
    write_file(dir + "/compete.txt", "1 expect curstate 1\n"
                                     "+0 await buttonphase 1 400\n"
                                     "+0 click-on buttourn.lwo\n"
                                     "+1 await curstate 5 300\n"
                                     "+0 expect round 0\n" +
                                         board_expectations(want) +
                                         "+0 await buttonphase 1 400\n"
                                         "+0 shot regionals.png\n"
                                         "+0 expect compete 0\n"
                                         "+0 click-on butcomp.lwo\n"
                                         "+1 await curstate 9 300\n"
                                         "+0 expect compete 1\n"
                                         "+0 expect rinknum 4\n"
                                         "+0 quit\n");
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--seed", std::to_string(seed), "--replay", "compete.txt"},
        dir);
    // Stops here on a failed run, since the shot may not have been written.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    keep_shots(dir);
    expect_board_written(dir + "/regionals.png");
}

TEST(CompetitionReplay, EveryRoundsBoardShowsItsRivalsReadablyAt640By480) {
    constexpr unsigned seed = 4242;
    for (int round = 0; round < round_count; ++round) {
        const competition_round& cr = competition_rounds[round];
        SCOPED_TRACE(cr.dir);
        // Starts the run directly on this round's screen, with round set to match so that the draw
        // uses the same ladder entry as expected_rivals.
        std::string data =
            make_minimal_data("state " + std::to_string(cr.state) + "\nstate2 " +
                              std::to_string(cr.state) + "\nround " + std::to_string(round) + "\n");
        std::string dir = fs::path(data).parent_path().string();
        rival want[rival_count];
        expected_rivals(seed, round, want);
        // Named after the round, so shots kept from several rounds don't replace one another.
        const std::string shot = std::string(cr.dir) + ".png";
        write_file(dir + "/board.txt", "1 expect curstate " + std::to_string(cr.state) + "\n" +
                                           board_expectations(want) +
                                           "+0 await buttonphase 1 400\n"
                                           "+0 shot " +
                                           shot +
                                           "\n"
                                           "+0 quit\n");
        game_run r = run_rinkside(
            {"--headless", "--data", data, "--seed", std::to_string(seed), "--replay", "board.txt"},
            dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        keep_shots(dir);
        expect_board_written(dir + "/" + shot);
    }
}

TEST(CompetitionReplay, TheNationalsStartButtonDrawsAgainAndTheBoardFollowsTheLadder) {
    constexpr unsigned seed = 7;
    // The nationals screen shows the rivals of the ladder's round: here the regionals'.
    std::string data = make_minimal_data("state 7\nstate2 7\nround 0\n");
    std::string dir = fs::path(data).parent_path().string();
    rival want[rival_count];
    expected_rivals(seed, 0, want);
    // The same expectations serve twice because reloading the screen seeds the generator again. As
    // curstate is 7 before and after the click, the script waits for scenephase 2 and then
    // stateframes 1, so the second check sees the new screen.
    write_file(dir + "/start.txt", "1 expect curstate 7\n" + board_expectations(want) +
                                       "+0 await buttonphase 1 400\n"
                                       "+0 click-on butstart.lwo\n"
                                       "+1 await scenephase 2 100\n"
                                       // the same screen again: a new init, a new draw
                                       "+0 await stateframes 1 200\n"
                                       "+0 expect curstate 7\n"
                                       "+0 expect compete 0\n" +
                                       board_expectations(want) + "+0 quit\n");
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--seed", std::to_string(seed), "--replay", "start.txt"},
        dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
}

TEST(CompetitionReplay, TheAwardsPutThePlayerOnHerPlaceAndReturnMovesTheLadderOn) {
    // The first two fields are written into the starting state; the last two are what Return must
    // lead to.
    struct awards_case {
        int youplaced, round;
        int next_state, next_round;
    };
    const awards_case cases[] = {
        {1, 0, st_sectionals, 1}, // the next round's introduction
        {2, 3, st_activities, 0}, // second at the worlds: the ladder ends, no movie
        {3, 1, st_nationals, 2},
        {1, 3, st_winmovie, 0}, // won the worlds
    };
    // Screen columns of the podium's places: first in the middle, second left, third right.
    const plate_box columns[3] = {{285, 80, 415, 400}, {150, 80, 285, 400}, {415, 80, 550, 400}};
    for (const awards_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "placed " << c.youplaced << " in round " << c.round);
        std::string data = make_minimal_data("state 11\nstate2 11\ncompete 1\nyouplaced " +
                                             std::to_string(c.youplaced) + "\nround " +
                                             std::to_string(c.round) + "\n");
        std::string dir = fs::path(data).parent_path().string();
        const std::string shot = "awards" + std::to_string(c.youplaced) + ".png";
        // The shot is taken before the click that stops the scene. The run starts with compete 1
        // and a place set, so the closing zeros show that Return cleared both.
        write_file(dir + "/awards.txt",
                   "1 expect curstate 11\n"
                   "+40 shot " +
                       shot +
                       "\n"
                       // The scene loops: a click stops it and the buttons answer.
                       "+0 mouse move 600 20\n"
                       "+1 mouse down 0\n"
                       "+1 mouse up 0\n"
                       "+0 await buttonphase 1 100\n"
                       "+0 click-on butbka.lwo\n"
                       "+1 await curstate " +
                       std::to_string(c.next_state) +
                       " 200\n"
                       "+0 expect round " +
                       std::to_string(c.next_round) +
                       "\n"
                       "+0 expect compete 0\n"
                       "+0 expect youplaced 0\n"
                       "+0 quit\n");
        game_run r = run_rinkside(
            {"--headless", "--data", data, "--seed", "3", "--replay", "awards.txt"}, dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        keep_shots(dir);
        picture p;
        ASSERT_TRUE(p.load(dir + "/" + shot));
        int counts[3];
        for (int k = 0; k < 3; ++k)
            counts[k] = p.count(columns[k].x0, columns[k].y0, columns[k].x1, columns[k].y1, violet);
        // Places count from 1, columns from 0.
        const int mine = c.youplaced - 1;
        for (int k = 0; k < 3; ++k) {
            if (k == mine) continue;
            // The factor tolerates some violet elsewhere, and the added 200 keeps an empty podium
            // from passing: with 50 pixels in another column, hers needs more than 400.
            EXPECT_GT(counts[mine], 4 * counts[k] + 200)
                << "the star's violet should stand on place " << c.youplaced;
        }
    }
}

TEST(CompetitionReplay, SeedTakesOnlyAWholeNumberThatFitsThirtyTwoBits) {
    std::string data = make_minimal_data();
    std::string dir = fs::path(data).parent_path().string();
    // Covers a non-number, a sign, 2^32 (one past the largest value), trailing text and an empty
    // argument.
    for (const char* bad : {"x", "-3", "4294967296", "12a", ""}) {
        game_run r =
            run_rinkside({"--headless", "--data", data, "--seed", bad, "--frames", "1"}, dir);
        EXPECT_EQ(r.exit_code, 2) << bad;
        EXPECT_NE(r.err.find("--seed needs a number"), std::string::npos) << r.err;
    }
    // The largest value that fits, 2^32 - 1, must still be accepted.
    game_run r =
        run_rinkside({"--headless", "--data", data, "--seed", "4294967295", "--frames", "2"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

} // namespace
