// Booting the game headless on a minimal data set and driving it with replay scripts.
#include "app/png.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Writes the script beside the data folder and runs the game from that directory, so the bare name
// script.txt resolves, error messages quote it in that short form, and relative shot files land
// there too. Each call overwrites the previous script, so one data set can serve several runs in
// turn.
game_run replay(const std::string& data, const std::string& script,
                std::vector<std::string> extra = {}) {
    // The path must not end in a slash: parent_path would then give the data folder itself, and
    // the script would land inside it.
    std::string dir = fs::path(data).parent_path().string();
    write_file(dir + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "--data", data, "--replay", "script.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_rinkside(args, dir);
}

// The exit code carries the verdict on the expect lines: a failed one ends the run with 3, so 0
// means they held up to the quit.
TEST(Boot, ConfigurationSwitchesTheStartScreen) {
    std::string data = make_minimal_data("state 7\n");
    // The first tick enters state 0; the loop then sees state 7 and the second tick enters it.
    game_run r = replay(data, "1 expect curstate 0\n2 expect curstate 7\n2 expect stateframes 1\n"
                              "3 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The key codes run one above their digit: 4 is the 3 key, 6 the 5 key, 10 the 9 key, and 11 is 0.
// Shift adds ten to the state asked for. The first run presses the same key without the flag and
// must stay in state 0.
TEST(Boot, DigitKeysChangeStateOnlyWithTheDebugFlag) {
    std::string data = make_minimal_data();
    game_run r = replay(data, "2 key press 4\n2 expect curstate 0\n4 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;

    data = make_minimal_data("enabledebprint 1\n");
    // Each + counts from the line before, so the presses fall on frames 2, 5, 7 and 9 and the last
    // expect on frame 14. There is no quit line: the request for state 19 has to end the run.
    r = replay(data,
               "2 key press 4\n" // 3: the routine editor
               "2 expect curstate 3\n"
               "+2 key down 42\n" // shift + 5 is state 15; one queued key a frame
               "+1 key press 6\n"
               "+0 expect curstate 15\n"
               "+1 key up 42\n"
               "+1 key press 11\n" // 0: home
               "+0 expect curstate 0\n"
               "+1 key down 54\n" // shift + 9 asks for 19, outside the table
               "+1 key press 10\n"
               "+5 expect curstate 0\n");
    EXPECT_EQ(r.exit_code, 0) << r.err; // the game ended itself before the last line
    EXPECT_EQ(r.err.find("replay:"), std::string::npos) << r.err;
}

// Exit code 3 means a script that ran but whose expectation failed, as opposed to 2 for one that
// could not be loaded or carried out.
TEST(Boot, FailedExpectAndAwait) {
    std::string data = make_minimal_data();
    game_run r = replay(data, "3 expect curstate 5\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("replay: frame 3: expected curstate 5, got 0"), std::string::npos)
        << r.err;

    // Lines after an await count from the frame that met it, so +0 still sees stateframes 10 and
    // +3 sees 13.
    r = replay(data,
               "1 await stateframes 10 20\n+0 expect stateframes 10\n+3 expect stateframes 13\n"
               "+0 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;

    // The await starts at frame 1 and may last 5 frames, so it gives up at frame 6 and reports the
    // value it found then.
    r = replay(data, "1 await curstate 4 5\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("replay: frame 6: expected curstate 4, got 0"), std::string::npos)
        << r.err;
}

TEST(Boot, ScriptErrorsNameTheLine) {
    std::string data = make_minimal_data();
    // Key codes 0 and 256 lie just outside the accepted range, whose top, 255, loads below.
    const char* bad[] = {"1 jump\n",
                         "x quit\n",
                         "1 expect nosuchname 1\n",
                         "1 key down\n",
                         "1 expect cammode sideways\n",
                         "1 click 5 10 10\n",
                         "1 key press 0\n",
                         "1 key press 256\n",
                         "5 dialog close\n",
                         "1 click-on\n",
                         "1 move-to a.lwo 0\n",
                         "1 click-on a.lwo 3\n"};
    for (const char* line : bad) {
        game_run r = replay(data, std::string("# a comment\n") + line);
        EXPECT_EQ(r.exit_code, 2) << line;
        EXPECT_NE(r.err.find("script.txt:2:"), std::string::npos) << line << r.err;
    }
    // The last key code and the screens' values pass the same checks.
    game_run r = replay(data, "1 key press 255\n2 expect buttonphase 0\n2 expect hoverlabel ''\n"
                              "3 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(Boot, LinesThatCannotBeCarriedOutEndWithAnError) {
    std::string data = make_minimal_data();
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"1 expect curstate 0\n3 shot nofolder/frame.png\n4 quit\n",
         "replay: script.txt:2: cannot write nofolder/frame.png"},
        // libpng fails half-way through the rows: the row buffer must not leak.
        {"3 shot /dev/full\n4 quit\n", "replay: script.txt:1: cannot write /dev/full"},
        {"2 move-to nosuch.lwo\n4 quit\n",
         "replay: script.txt:1: no visible node shows nosuch.lwo"},
    };
    for (const auto& c : cases) {
        game_run r = replay(data, c.script);
        EXPECT_EQ(r.exit_code, 2) << c.script << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
    }
}

TEST(Boot, MousePositionsOfTheWholeIntRange) {
    // Far off the screen in any direction: the mouse stops at the edge.
    std::string data = make_minimal_data("xres 320\nyres 240\n");
    // The limits are the last pixels, 320 - 1 = 319 and 240 - 1 = 239. A click moves the mouse
    // before it presses, so its position is held to the same edges.
    game_run r = replay(data, "2 mouse move 2147483647 -2147483648\n"
                              "2 expect globalmx 319\n"
                              "2 expect globalmy 0\n"
                              "3 click 0 -2147483648 2147483647\n"
                              "3 expect globalmx 0\n"
                              "3 expect globalmy 239\n"
                              "4 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(Boot, MouseShotsAndTunables) {
    std::string data = make_minimal_data("xres 320\nyres 240\n");
    std::string dir = fs::path(data).parent_path().string();
    // Script positions are on a 640-wide scale: 100 becomes 100 * 320 / 640 = 50 in globalmx. The
    // mouse last moves at frame 2, so by frame 15 it has been idle for 13.
    game_run r = replay(data, "2 mouse move 100 50\n"
                              "2 expect globalmx640 100\n"
                              "2 expect globalmx 50\n"
                              "2 expect cammode reset\n"
                              "2 expect camspeed 2.00001\n"
                              "3 shot frame.png\n"
                              // Still in the home screen's introduction, whose end
                              // starts the count again.
                              "15 expect mouseidle 13\n"
                              "15 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    int w = 0, h = 0;
    std::uint8_t* rgb = nullptr;
    ASSERT_TRUE(png_read_rgb((dir + "/frame.png").c_str(), &w, &h, &rgb));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The home screen's picture, not an empty frame.
    long lit = 0;
    // This counts colour bytes, not pixels: of 320 * 240 * 3 = 230400 bytes, more than 19200 must
    // be brighter than 40, about one in twelve.
    for (int i = 0; i < w * h * 3; ++i) lit += rgb[i] > 40;
    EXPECT_GT(lit, w * h / 4);
    // The reader hands over a buffer that the caller releases with free, not delete.
    std::free(rgb);
}

// On OpenGL the first screen's first frame already shows the skater lit: her vertex colours
// were left black when the scene asked whether the hardware device draws before its first
// draw had told it.
TEST(Boot, TheFirstFrameOnOpenGlShowsTheSkaterLit) {
    std::string data = make_minimal_data("selected 1\n");
    const std::string dir = fs::path(data).parent_path().string();
    game_run r = replay(data, "1 shot first.png\n2 shot second.png\n3 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char* f : {"first.png", "second.png"}) {
        shot p;
        ASSERT_TRUE(p.load(dir + "/" + f)) << f;
        // The home screen's skater stands in this box; the sky behind her is dark blue.
        const int black =
            p.count(150, 100, 260, 380, [](int r, int g, int b) { return r + g + b < 40; });
        const int skin =
            p.count(150, 100, 260, 380, [](int r, int, int b) { return r > 150 && r > b; });
        EXPECT_LT(black, 50) << f;
        EXPECT_GT(skin, 200) << f;
    }
}

TEST(Boot, TheDeviceDialogIsAnsweredFromTheScript) {
    std::string data = make_minimal_data("usedialog 1\n");
    // The resolution chosen in the dialog must reach the tunables by the first frame, and the
    // device number ends up in selected.
    game_run r = replay(data, "0 dialog 0 320 200\n1 expect xres 320\n1 expect yres 200\n"
                              "1 expect selected 0\n2 quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Closing the dialog ends the game at the first pump, before any frame.
    r = replay(data, "0 dialog close\n1 expect curstate 5\n");
    // Had frame 1 run, its expect of state 5 would have failed with exit code 3, so 0 shows that
    // no frame was reached.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("replay:"), std::string::npos) << r.err;
}

TEST(Boot, FramesLimitAndBadConfiguration) {
    std::string data = make_minimal_data();
    // With no script to end the run, the frame limit must do it, and that counts as a normal exit.
    game_run r = run_rinkside({"--headless", "--data", data, "--frames", "5"}, ".");
    EXPECT_EQ(r.exit_code, 0) << r.err;

    // Without this file the start fails with exit code 1, distinct from the 2 and 3 of replay
    // errors, and must leave no temporary options file behind.
    fs::remove(data + "/config/config3.txt");
    r = run_rinkside({"--headless", "--data", data, "--frames", "5"}, ".");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("err: can't open tokfile config3.txt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data + "/config/options.txt.tmp"));
}

} // namespace
