// Reading replay scripts: what a script may say, and the line a bad one is refused at.
#include "program/replay.h"

#include "platform/dialogs.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

struct load_result {
    bool ok = false;
    int exit_code = -1;
    std::string err;
};

// Loads path with stderr going to a file, and gives back what was printed.
load_result load(const std::string& path) {
    std::string errfile = test_temp_dir() + "/stderr.txt";
    std::fflush(stderr);
    int saved = dup(2);
    std::FILE* f = std::fopen(errfile.c_str(), "w");
    dup2(fileno(f), 2);
    load_result r;
    r.ok = replay_load(path.c_str());
    r.exit_code = replay_exit_code();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

load_result load_text(const std::string& text) {
    std::string path = test_temp_dir() + "/script.txt";
    std::ofstream(path) << text;
    load_result r = load(path);
    // Every message names the script.
    if (!r.ok) {
        EXPECT_NE(r.err.find("replay: " + path + ":"), std::string::npos) << r.err;
    }
    return r;
}

TEST(ReplayScript, NumbersAnIntCannotHoldAreRefusedAtTheirLine) {
    const struct {
        const char* script;
        const char* message; // after "FILE:"
    } cases[] = {
        {"4294967297 quit\n", "1: not a frame: 4294967297"}, // not frame 1
        {"2147483648 quit\n", "1: not a frame: 2147483648"},
        {"1 expect curstate 0\n+2147483647 quit\n", "2: frame out of range: +2147483647"},
        {"2147483000 expect curstate 0\n+700 quit\n", "2: frame out of range: +700"},
        // An await met at once is the earliest its followers can come.
        {"1 await stateframes 5 10\n+2147483647 quit\n", "2: frame out of range"},
        {"1 key press 4294967297\n", "1: not a scan code: 4294967297"}, // not Escape
        {"1 mouse move 2147483648 10\n", "1: use: mouse move X Y"},
        {"1 mouse move 10 -2147483649\n", "1: use: mouse move X Y"},
        {"1 mouse down 4294967296\n", "1: use: mouse move X Y | mouse down B"},
        {"1 click 0 4294967296 10\n", "1: use: click B X Y"},
        {"1 click 4294967296 10 10\n", "1: use: click B X Y"},
        {"1 await curstate 0 4294967296\n", "1: not a frame count: 4294967296"},
        {"1 expect curstate 4294967297\n", "1: not a number: 4294967297"},
        {"0 dialog 4294967296 640 480\n", "1: use: 0 dialog DEVICE XRES YRES"},
    };
    for (const auto& c : cases) {
        load_result r = load_text(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.exit_code, 2) << c.script;
        EXPECT_NE(r.err.find(std::string("script.txt:") + c.message), std::string::npos)
            << c.script << r.err;
    }
}

TEST(ReplayScript, TheWholeIntRangeLoads) {
    const char* scripts[] = {
        "2147483647 quit\n",
        "1 mouse move 2147483647 -2147483648\n2 click 2 -2147483648 2147483647\n",
        "1 expect curstate -2147483648\n1 expect stateframes 2147483647\n",
        "1 await stateframes 5 2147483647\n+2147483646 quit\n",
        "1 key press 255\n+2147483646 quit\n",
    };
    for (const char* s : scripts) {
        load_result r = load_text(s);
        EXPECT_TRUE(r.ok) << s << r.err;
        EXPECT_EQ(r.exit_code, 0) << s;
        EXPECT_EQ(r.err, "") << s;
    }
}

// print takes one name, any that expect reads: the tunables, the screens' values and the
// performance's.
TEST(ReplayScript, PrintNamesOneValueThatExpectReads) {
    const char* good[] = {
        "1 print curstate\n1 print meterpos\n1 print 'current anim'\n",
        "1 print meterphase\n1 print mark1\n1 print mark8\n1 print paused\n",
        "1 print cleanlandings\n1 print stumbles\n1 print falls\n1 print spray\n1 print drops\n",
        "1 expect mark3 4.0\n1 await meterphase 1 10\n1 expect round 0\n1 expect compete 0\n",
    };
    for (const char* s : good) {
        load_result r = load_text(s);
        EXPECT_TRUE(r.ok) << s << r.err;
    }
    const struct {
        const char* script;
        const char* message;
    } bad[] = {
        {"1 print\n", "1: use: print NAME"},
        {"1 print mark1 mark2\n", "1: use: print NAME"},
        {"1 print nosuch\n", "1: unknown name 'nosuch'"},
        {"1 print mark9\n", "1: unknown name 'mark9'"},
        {"1 expect mark0 4\n", "1: unknown name 'mark0'"},
    };
    for (const auto& c : bad) {
        load_result r = load_text(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.exit_code, 2) << c.script;
        EXPECT_NE(r.err.find(std::string("script.txt:") + c.message), std::string::npos)
            << c.script << r.err;
    }
}

TEST(ReplayScript, AFolderOrAMissingFileIsNoScript) {
    std::string dir = test_temp_dir();
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir, "a folder, not a script"}, // it would read as an empty script and never end
        {dir + "/none.txt", "cannot open"},
    };
    for (const auto& c : cases) {
        load_result r = load(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.exit_code, 2) << c.path;
        EXPECT_EQ(r.err, "replay: " + c.path + ": " + c.message + "\n");
    }
    // A good script after a refused one starts clean.
    load_result r = load_text("1 quit\n");
    EXPECT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.exit_code, 0);
}

// Runs fn with stderr going to a file, and gives back what was printed.
std::string stderr_of(const std::function<void()>& fn) {
    std::string errfile = test_temp_dir() + "/stderr.txt";
    std::fflush(stderr);
    int saved = dup(2);
    std::FILE* f = std::fopen(errfile.c_str(), "w");
    dup2(fileno(f), 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The next file dialog as the headless twin answers it: the path, or "(cancel)".
std::string next_file_dialog() {
    file_dialog_request r;
    r.title = "Load a File";
    char path[64];
    return headless_dialogs()->file_dialog(r, path, sizeof path) ? std::string(path)
                                                                 : std::string("(cancel)");
}

TEST(ReplayScript, DialogLinesAnswerTheFileDialogsInTurn) {
    // The device dialog's forms stay at frame 0; a file dialog's answer may come at any frame.
    const struct {
        const char* script;
        const char* message;
    } refused[] = {
        {"5 dialog 0 640 480\n", "1: dialog belongs to frame 0"},
        {"5 dialog close\n", "1: dialog belongs to frame 0"},
        {"5 dialog a.seq b.seq\n", "1: use: 0 dialog DEVICE XRES YRES"},
        {"5 dialog\n", "1: use: 0 dialog DEVICE XRES YRES"},
    };
    for (const auto& c : refused) {
        load_result r = load_text(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_NE(r.err.find(std::string("script.txt:") + c.message), std::string::npos)
            << c.script << r.err;
    }

    load_result r = load_text("0 dialog /data/first.seq\n+3 dialog cancel\n+0 dialog mine.mid\n"
                              "9 quit\n");
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_TRUE(replay_startup());
    ASSERT_TRUE(replay_frame_start(1));
    EXPECT_EQ(next_file_dialog(), "/data/first.seq");
    EXPECT_EQ(next_file_dialog(), "(cancel)"); // the frame-3 lines are not queued yet
    std::string err = stderr_of([] { EXPECT_FALSE(replay_frame_end(1)); });
    EXPECT_NE(err.find("replay: frame 1: a file dialog (\"Load a File\") with no dialog line"),
              std::string::npos)
        << err;
    EXPECT_EQ(replay_exit_code(), 2);

    // Answered in order; a relative path comes from the starting directory.
    r = load_text("3 dialog cancel\n+0 dialog mine.mid\n9 quit\n");
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_TRUE(replay_startup());
    for (int f = 1; f <= 3; ++f) ASSERT_TRUE(replay_frame_start(f));
    EXPECT_EQ(next_file_dialog(), "(cancel)");
    std::string got = next_file_dialog();
    EXPECT_EQ(got.substr(0, 1), "/");
    EXPECT_EQ(got.substr(got.size() - 9), "/mine.mid");
    EXPECT_TRUE(replay_frame_end(3));
    EXPECT_EQ(replay_exit_code(), 0);
    headless_file_dialogs_reset();
}

} // namespace
