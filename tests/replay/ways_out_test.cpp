// Every way out of the game lets the current screen leave as it does on a change of screen:
// ended on the options screen, the game writes options.txt whichever way it ends.
#include "tests/replay/run_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The options screen from the first frame, with no options.txt to start from.
std::string options_data() {
    std::string data = make_minimal_data("state 15\nstate2 15\n");
    fs::remove(data + "/config/options.txt");
    return data;
}

// Waits for the file the running game writes once it is ready (a guard, not a timing).
bool wait_for(const std::string& path, int pid) {
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(path)) return true;
        if (kill(pid, 0) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(WaysOut, TheReplayAndTheFrameLimitRunTheScreensExit) {
    const struct {
        const char* name;
        const char* script; // null: no replay
        std::vector<std::string> options;
        int code;
    } cases[] = {
        {"quit", "1 expect curstate 15\n+0 await buttonphase 1 400\n+0 quit\n", {}, 0},
        {"frame limit", nullptr, {"--frames", "40"}, 0},
        {"failed expect", "1 expect curstate 15\n+2 expect curstate 4\n", {}, 3},
        {"line that cannot be carried out", "1 expect curstate 15\n+2 move-to nosuch.lwo\n", {}, 2},
    };
    for (const auto& c : cases) {
        std::string data = options_data();
        std::string dir = fs::path(data).parent_path().string();
        std::vector<std::string> args = {"--headless", "--data", data};
        if (c.script) {
            write_file(dir + "/script.txt", c.script);
            args.insert(args.end(), {"--replay", "script.txt"});
        }
        args.insert(args.end(), c.options.begin(), c.options.end());
        game_run r = run_rinkside(args, dir);
        EXPECT_EQ(r.exit_code, c.code) << c.name << r.err;
        EXPECT_EQ(read_text(user_folder_for(data) + "/config/options.txt"), "\n3\n0\n") << c.name;
        EXPECT_FALSE(fs::exists(user_folder_for(data) + "/config/options.txt.tmp")) << c.name;
    }
}

TEST(WaysOut, TermAndIntEndTheGameCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        std::string data = options_data();
        std::string dir = fs::path(data).parent_path().string();
        // Ready once the screen is up; the last line would end the game with a failure
        // (exit code 3) if the signal went unheeded.
        write_file(dir + "/script.txt", "1 expect curstate 15\n"
                                        "+0 await buttonphase 1 400\n"
                                        "+0 shot ready.png\n"
                                        "+100000 expect curstate 99\n");
        game_process p =
            start_rinkside({"--headless", "--data", data, "--replay", "script.txt"}, dir);
        ASSERT_GT(p.pid, 0);
        bool ready = wait_for(dir + "/ready.png", p.pid);
        EXPECT_TRUE(ready) << "signal " << sig;
        kill(p.pid, sig);
        game_run r = finish_rinkside(p);
        EXPECT_EQ(r.exit_code, 0) << "signal " << sig << r.err;
        EXPECT_EQ(r.err.find("replay:"), std::string::npos) << "signal " << sig << r.err;
        EXPECT_EQ(read_text(user_folder_for(data) + "/config/options.txt"), "\n3\n0\n")
            << "signal " << sig;
    }
}

} // namespace
