// The routine files the game reads at start-up: the star's routine (seqlist.seq) and the move
// catalogue (lwsfiles.txt), read by the real game on a copy of the stock data set.
#include "tests/replay/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(RoutineStartup, TheStarsRoutineSetsTheTune) {
    std::string data = make_minimal_data();
    write_file(data + "/routine/seqlist.seq", "music 3\n0\n0\n");
    std::string dir = fs::path(data).parent_path().string();
    write_file(dir + "/script.txt", "1 expect tune 3\n2 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "script.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("replay:"), std::string::npos) << r.err;
}

TEST(RoutineStartup, DamagedRoutineFilesStopTheGame) {
    struct {
        const char* file;
        const char* text; // nullptr: the file is removed
        const char* message;
    } cases[] = {
        {"seqlist.seq", nullptr, "hey: Error Opening Seq List seqlist.seq"},
        {"seqlist.seq", "music 3\ncustom\n", "err: default seqlist needs some sequences !"},
        {"lwsfiles.txt", nullptr, "err: can't open tokfile lwsfiles.txt"},
        {"lwsfiles.txt", "stand.lws 0 -1 -1 alt 1 Stand.lws", "err: alt 'Stand.lws' not found"},
        {"lwsfiles.txt", "stand.lws 0 -1 -1 gone.lws 1 -1 -1", "Error: gone.lws not found"},
    };
    for (auto& c : cases) {
        std::string data = make_minimal_data();
        std::string path = data + "/routine/" + c.file;
        if (c.text)
            write_file(path, c.text);
        else
            fs::remove(path);
        game_run r = run_rinkside({"--headless", "--data", data, "--frames", "5"}, ".");
        EXPECT_EQ(r.exit_code, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    }
}

} // namespace
