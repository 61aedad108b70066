// The player's files: written to the user folder, never into the data set; damaged, missing
// or unwritable ones do not stop the game.
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing options.txt shows up as a
// failed comparison in the tests. Binary mode keeps each byte as it is on disk.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file below dir, its name and bytes, in order.
std::string tree_bytes(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().string());
    // The directory iterator gives no fixed order; without the sort, two snapshots of an unchanged
    // tree could differ. Empty folders leave no trace in the result.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& n : names) all += n + "\n" + read_text(n) + "\n";
    return all;
}

// An environment variable for the life of a scope (null: unset).
struct scoped_env {
    std::string name;
    std::string old;
    // Tells a variable that was unset from one set to an empty string, so the destructor can put
    // back either state.
    bool had;
    scoped_env(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        // Copied before the change below, since setenv and unsetenv may invalidate the pointer
        // getenv returned.
        if (had) old = o;
        value ? setenv(n, value, 1) : unsetenv(n);
    }
    ~scoped_env() { had ? setenv(name.c_str(), old.c_str(), 1) : unsetenv(name.c_str()); }
};

// The options screen, left by its Back button after a change of detail (3 to 1).
const char* const leave_options = "1 expect curstate 15\n"
                                  "+0 await buttonphase 1 400\n"
                                  "+0 click-on but_lodh.lwo\n"
                                  "+10 expect thelod 1\n"
                                  "+0 click-on butbka.lwo\n"
                                  "+1 await curstate 0 300\n"
                                  "+0 quit\n";

TEST(UserFiles, PlayingLeavesTheStockDataSetAsItWas) {
    // The stock data set itself, read in place; the start screen comes from the user folder's
    // own config3.txt, which the game reads in place of the data set's.
    std::string data = std::string(std::getenv("RINK_BINARY_DIR")) + "/data";
    std::string dir = test_temp_dir();
    std::string user = dir + "/user";
    // The extra lines go after the stock text, so the run keeps the stock settings but opens on
    // state 15, which the script's first line expects.
    write_file(user + "/config/config3.txt", read_text(data + "/config/config3.txt") +
                                                 "\nstate 15\nstate2 15\ndosound 0\ndomusic 0\n");
    write_file(dir + "/play.txt", leave_options);
    // Taken before the run and compared after it, by name and content, so an added, removed or
    // altered file in the data set fails the test.
    const std::string before = tree_bytes(data);
    game_run r =
        run_rinkside({"--headless", "--data", data, "--user", user, "--replay", "play.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The second line is the detail level: the script's click brought it to 1, so this also shows
    // that the change made on the screen reached the file.
    EXPECT_EQ(read_text(user + "/config/options.txt"), "PLAYER\n1\n1\n");
    EXPECT_EQ(tree_bytes(data), before) << "the game changed the data set";
}

TEST(UserFiles, HeadlessRunsKeepOutOfTheHomeFolder) {
    std::string data = make_minimal_data("state 15\nstate2 15\n");
    std::string dir = fs::path(data).parent_path().string();
    std::string home = dir + "/home", tmp = dir + "/tmp";
    fs::create_directories(home);
    fs::create_directories(tmp);
    write_file(dir + "/play.txt", leave_options);
    const std::string before = tree_bytes(data);
    // With XDG_DATA_HOME unset, HOME decides where a player's files would go, so a stray write
    // lands in the empty folder made above. TMPDIR points at a folder of the test's own, where
    // leftovers can be looked for.
    scoped_env h("HOME", home.c_str()), x("XDG_DATA_HOME", nullptr), t("TMPDIR", tmp.c_str());
    game_run r = run_rinkside_as_is({"--headless", "--data", data, "--replay", "play.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(home)) << "a headless run wrote into the home folder";
    // rfind with position 0 can match only at the start of the name, so a result of 0 means the
    // name begins with the prefix. An empty folder passes without a check.
    for (const auto& e : fs::directory_iterator(tmp))
        EXPECT_NE(e.path().filename().string().rfind("rinkside-user-", 0), 0u)
            << "the run's own folder is left behind: " << e.path();
    EXPECT_EQ(tree_bytes(data), before);
}

TEST(UserFiles, TheGameKeepsItsFilesInTheXdgDataFolder) {
    std::string data = make_minimal_data();
    std::string dir = fs::path(data).parent_path().string();
    struct folder_case {
        const char* xdg; // XDG_DATA_HOME below dir, null for unset
        const char* folder;
    };
    // XDG_DATA_HOME wins when set: the lock is expected in dir/xdg/rinkside. When it is unset, the
    // path falls back to HOME and becomes dir/home/.local/share/rinkside.
    const folder_case cases[] = {{"xdg", "xdg/rinkside"}, {nullptr, "home/.local/share/rinkside"}};
    for (const folder_case& c : cases) {
        std::string xdg = c.xdg ? dir + "/" + c.xdg : "";
        scoped_env h("HOME", (dir + "/home").c_str()),
            x("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
        // SDL's dummy drivers let this run, which is not headless, go through without a display or
        // a sound device. The frame limit of 3 ends it, as there is no script.
        scoped_env v("SDL_VIDEODRIVER", "dummy"), a("SDL_AUDIODRIVER", "dummy");
        game_run r = run_rinkside_as_is({"--data", data, "--windowed", "--frames", "3"}, dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The lock is the first file the game keeps there.
        EXPECT_TRUE(fs::exists(dir + "/" + c.folder + "/RKS.lock")) << c.folder;
    }
}

TEST(UserFiles, ADamagedOptionsFileStillShowsTheHomeScreen) {
    struct damaged_case {
        const char* what;
        std::string text;
    };
    const damaged_case cases[] = {
        {"empty", ""},
        {"binary", std::string("\x00\x9f\x01\xff\n\x02\n", 7)},
        {"detail 0", "ANN\n0\n1\n"},
        {"detail 9", "ANN\n9\n1\n"},
        {"only a name", "ANN\n"},
    };
    for (const damaged_case& c : cases) {
        std::string data = make_minimal_data();
        std::string dir = fs::path(data).parent_path().string();
        // The damaged file goes into the data set, not the user folder, so the checks below can
        // tell reading it from writing a new one.
        write_file(data + "/config/options.txt", c.text);
        // Detail 3 is expected for each kind of damage, so neither the 0 nor the 9 in the file is
        // taken over. The exit button must end the run within 300 frames, or the last line fails
        // it.
        write_file(dir + "/home.txt", "1 expect curstate 0\n"
                                      "+0 await buttonphase 1 400\n"
                                      "+0 expect thelod 3\n"
                                      "+0 click-on butexit.lwo\n"
                                      "+300 expect curstate -1\n"); // never reached
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "home.txt"}, dir);
        EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        // Damage is reported on stderr by file name, even for an empty file, while the exit code
        // stays 0.
        EXPECT_NE(r.err.find("options.txt"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(read_text(data + "/config/options.txt"), c.text) << c.what;
        // Leaving from the home screen saves no options, so the damaged file is neither repaired
        // nor shadowed by a new one.
        EXPECT_FALSE(fs::exists(user_folder_for(data) + "/config/options.txt")) << c.what;
    }
}

TEST(UserFiles, AnOptionsFileThatCannotBeSavedIsReported) {
    std::string data = make_minimal_data("state 15\nstate2 15\n");
    std::string dir = fs::path(data).parent_path().string();
    std::string user = user_folder_for(data);
    // A path that leads through a plain file fails with ENOTDIR, whose system text is the end of
    // the message expected below.
    write_file(user + "/config", "a file where the folder should be"); // also stops root
    write_file(dir + "/play.txt", leave_options);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "play.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err; // the game went on to the home screen
    EXPECT_NE(r.err.find("Error: Couldn't save " + user + "/config/options.txt: Not a directory"),
              std::string::npos)
        << r.err;
}

TEST(UserFiles, OneGamePerUserFolder) {
    std::string data = make_minimal_data();
    std::string dir = fs::path(data).parent_path().string();
    std::string user = user_folder_for(data);
    // O_CREAT makes the lock file but not its folder, so the folder has to exist first.
    fs::create_directories(user);
    // A script that fails at once when it runs.
    write_file(dir + "/fail.txt", "1 expect curstate 5\n");
    // The flock belongs to this open file, and O_CLOEXEC keeps the games started below from
    // inheriting it; closing fd then really frees the lock.
    int fd = ::open((user + "/RKS.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // A game on the held folder returns at once, silently; one on another folder runs.
    game_run held = run_rinkside({"--headless", "--data", data, "--replay", "fail.txt"}, dir);
    game_run other = run_rinkside(
        {"--headless", "--data", data, "--user", dir + "/other", "--replay", "fail.txt"}, dir);
    ::close(fd);
    // The exit code shows whether the script ran: its only line fails with code 3, so 0 means the
    // game left before reaching it.
    EXPECT_EQ(held.exit_code, 0) << held.err;
    EXPECT_EQ(held.err, "");
    EXPECT_EQ(other.exit_code, 3) << other.err;
    // The test leaves RKS.lock in place after closing fd, so a 3 here shows that the lock counts,
    // not the existence of the file.
    game_run after = run_rinkside({"--headless", "--data", data, "--replay", "fail.txt"}, dir);
    EXPECT_EQ(after.exit_code, 3) << "the lock went with the process that held it";
}

} // namespace
