// Start-up failures that say what is wrong and what to do, settings that are checked where
// they are read, and a game without a sound device that runs silent.
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(Startup, WithoutADataSetTheMessageSaysWhereAndHow) {
    std::string dir = test_temp_dir();
    fs::create_directories(dir + "/empty");
    // One folder exists without files and the other does not exist; both must give the same
    // message. The names are relative to dir, yet the message has to show the full path.
    for (const char* data : {"empty", "missing"}) {
        game_run r = run_rinkside({"--headless", "--data", data, "--frames", "3"}, dir);
        EXPECT_EQ(r.exit_code, 1) << data;
        std::string root = dir + "/" + data + "/";
        // Compares the whole of stderr, so an additional line of output fails the test too.
        EXPECT_EQ(r.err, "err: can't open tokfile lwo_overrides.txt: no data set in " + root +
                             " (config/lwo_overrides.txt: No such file or directory). Build it "
                             "with ./scripts/play, or write one with rinkdata DIR and start the "
                             "game with --data DIR.\n")
            << data;
    }
}

// Runs without --headless, so SDL's dummy video driver stands in for a display while the audio
// driver name is one SDL cannot find. The data set turns sound and music on, overriding the two
// lines that make_minimal_data writes first.
TEST(Startup, WithoutASoundDeviceTheGameRunsSilent) {
    std::string data = make_minimal_data("dosound 1\ndomusic 1\n");
    std::string dir = fs::path(data).parent_path().string();
    // Copied into strings because a later setenv may invalidate the pointer getenv returned. The
    // child receives these variables through environ, so they are changed in the test process
    // itself.
    std::string video = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    std::string audio = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    game_run r = run_rinkside({"--data", data, "--windowed", "--frames", "10"}, dir);
    // Puts the environment back for later tests, before the checks. An empty copy stands for a
    // variable that was not set, so it is removed.
    video.empty() ? unsetenv("SDL_VIDEODRIVER") : setenv("SDL_VIDEODRIVER", video.c_str(), 1);
    audio.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", audio.c_str(), 1);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("rinkside: no sound device (Audio target 'no-such-driver' not "
                         "available); the game runs silent\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Sound_Init"), std::string::npos) << r.err;
}

// Each case puts one bad value in config3.txt and checks two things: the replay script expects the
// earlier value to be still in force, and stderr must hold the notice. The run has to end with
// exit code 0, so a refused setting does not stop the game.
TEST(Startup, SettingsOutsideTheirRangeAreNotTaken) {
    struct setting_case {
        const char* line;   // the last line of config3.txt
        const char* expect; // replay lines that must hold
        // Searched for as a part of stderr, so it may leave out the start or the end of the line.
        const char* notice;
    };
    // config.txt of the data set sets the depth scales and the frame rate first.
    const setting_case cases[] = {
        {"xres 0", "2 expect xres 640\n",
         "rinkside: config3.txt: xres 0 is not a screen width of the mode list"},
        {"yres 0", "2 expect yres 480\n",
         "rinkside: config3.txt: yres 0 is not a screen height of the mode list"},
        {"fpswanted 0", "2 expect fpswanted 30\n", "rinkside: config3.txt: fpswanted 0 is not"},
        {"fpswanted -30", "2 expect fpswanted 30\n", "fpswanted -30 is not a frame rate"},
        {"zbscale[0] nan", "1 await buttonphase 1 400\n+0 expect zbscale[0] 0.05\n",
         "rinkside: config3.txt: zbscale[0] nan is not a depth scale"},
        {"zbscale[0] 0", "1 await buttonphase 1 400\n+0 expect zbscale[0] 0.05\n",
         "zbscale[0] 0 is not a depth scale"},
        {"zbscale 1e38", "1 await buttonphase 1 400\n+0 expect zbscale[0] 0.05\n",
         "zbscale 1e38 is not a depth scale"},
    };
    // Every case gets its own data set and script. For "xres 0" the script is "2 expect xres 640"
    // followed by "+1 quit", so the game checks the value before it ends.
    for (const setting_case& c : cases) {
        std::string data = make_minimal_data(std::string(c.line) + "\n");
        std::string dir = fs::path(data).parent_path().string();
        write_file(dir + "/script.txt", std::string(c.expect) + "+1 quit\n");
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "script.txt"}, dir);
        EXPECT_EQ(r.exit_code, 0) << c.line << ": " << r.err;
        EXPECT_NE(r.err.find(c.notice), std::string::npos) << c.line << ": " << r.err;
    }
}

} // namespace
