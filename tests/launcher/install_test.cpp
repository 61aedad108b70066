// Where the launcher finds the game: setup.txt's key parts read as the game reads them, the
// installation path under them in the configuration folder, the game's command line, and the
// game started beside the launcher as a process of its own.
#include "launcher/install.h"

#include "app/config.h"
#include "app/paths.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sets or clears an environment variable for a scope.
struct env_scope {
    std::string name;
    std::string old;
    bool had;
    env_scope(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~env_scope() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Runs in another current folder for a scope.
struct cwd_scope {
    fs::path old = fs::current_path();
    explicit cwd_scope(const std::string& dir) { fs::current_path(dir); }
    ~cwd_scope() { fs::current_path(old); }
};

TEST(SetupKeys, ReadAsTheGameReadsThem) {
    const char* texts[] = {
        "Rinkside\nCalyra Dovan Figure Skating\nSettings\n",
        "One\n\nThree\n",  // an empty line is an empty part
        "One\nTwo\nThree", // the last line loses its last character, line end or not
        "One\r\nTwo\r\n",  // only the line feed goes; the third line is missing
        "A line of seventy characters, longer than the sixty-three taken at once\nB\n",
        "",
    };
    const std::string root = test_temp_dir();
    user_root_set(nullptr);
    data_root_set(root.c_str());
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        write_file(root + "/config/setup.txt", text);
        setup_keys keys;
        ASSERT_TRUE(setup_keys_read(root + "/config/setup.txt", keys));
        setup_read();
        EXPECT_EQ(keys.parts[0], setupkey1);
        EXPECT_EQ(keys.parts[1], windowname);
        EXPECT_EQ(keys.parts[2], setupkey3);
    }
    setup_keys keys;
    keys.parts[0] = "left over";
    EXPECT_FALSE(setup_keys_read(root + "/config/none.txt", keys));
    EXPECT_EQ(keys.parts[0], "");
}

TEST(InstallPath, TheSettingUnderTheKeyParts) {
    const std::string config = test_temp_dir();
    const std::string stored = config + "/Rinkside/Figure Skating/Settings/InstallPath";
    struct path_case {
        const char* what;
        setup_keys keys;
        const char* contents; // nullptr: no setting file
        std::string file, path;
    };
    const setup_keys good = {{"Rinkside", "Figure Skating", "Settings"}};
    const path_case cases[] = {
        {"a path", good, "/opt/rinkside\n", stored, "/opt/rinkside"},
        {"no line end", good, "/opt/rinkside", stored, "/opt/rinkside"},
        {"trailing separators", good, "/opt/rinkside//\r\n", stored, "/opt/rinkside"},
        {"the root", good, "/\n", stored, "/"},
        {"an empty setting", good, "", stored, ""},
        {"no setting", good, nullptr, stored, ""},
        {"an empty part", {{"Rinkside", "", "Settings"}}, "/opt/x\n", "", ""},
        {"a part that climbs", {{"Rinkside", "..", "Settings"}}, "/opt/x\n", "", ""},
        {"a part with a separator", {{"Rinkside", "a/b", "Settings"}}, "/opt/x\n", "", ""},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config + "/Rinkside");
        if (c.contents) write_file(stored, c.contents);
        EXPECT_EQ(install_path_file(config, c.keys), c.file);
        EXPECT_EQ(install_path_read(config, c.keys), c.path);
    }
    EXPECT_EQ(install_path_file("", good), "");
}

TEST(InstallPath, TheConfigurationFolder) {
    struct home_case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    const home_case cases[] = {
        {"/x/config", "/home/p", "/x/config/"},
        {"/x/config/", "/home/p", "/x/config/"},
        {"relative", "/home/p", "/home/p/.config/"}, // an XDG path must be absolute
        {nullptr, "/home/p/", "/home/p/.config/"},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
    };
    for (const home_case& c : cases) {
        SCOPED_TRACE(c.want);
        env_scope x("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(config_home(), c.want);
    }
}

TEST(InstallPath, TheDataSetTheGameIsStartedOn) {
    const std::string run = test_temp_dir();
    const std::string user = test_temp_dir();
    const std::string config = test_temp_dir();
    const std::string keys_here = "Here\nKey\nParts\n";
    const std::string keys_user = "User\nKey\nParts\n";
    struct data_case {
        const char* what;
        bool here, in_user; // setup.txt in ./data/config/, in the user folder's config/
        bool beside;        // setup.txt in the data set beside the launcher's folder
        std::string want;
        std::vector<const char*> settings; // key part 1 of each setting written, then its path
    };
    // clang-format off
    const data_case cases[] = {
        {"no setup.txt anywhere",          false, false, false, "",           {"Here", "/o/here"}},
        {"./data's keys name the install", true, false, false, "/o/here/data", {"Here", "/o/here"}},
        {"the user folder's copy first",   true,  true,  false, "/o/user/data",
         {"Here", "/o/here", "User", "/o/user"}},
        {"no setting under the keys",      true,  false, false, "",           {"User", "/o/user"}},
        {"an installation at the root",    true,  false, false, "/data",      {"Here", "/"}},
        // started from another folder: the data set beside the program has the keys
        {"the keys beside the launcher",   false, false, true, "/o/inst/data", {"Side", "/o/inst"}},
        {"./data's keys before those",     true,  false, true,  "/o/here/data",
         {"Here", "/o/here", "Side", "/o/inst"}},
    };
    // clang-format on
    const std::string install = test_temp_dir();
    const std::string self = install + "/program/rinksetup";
    cwd_scope in(run);
    for (const data_case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(run + "/data");
        fs::remove_all(user + "/config");
        fs::remove_all(install + "/data");
        for (const char* k : {"Here", "User", "Side"}) fs::remove_all(config + "/" + k);
        if (c.here) write_file(run + "/data/config/setup.txt", keys_here);
        if (c.in_user) write_file(user + "/config/setup.txt", keys_user);
        if (c.beside) write_file(install + "/data/config/setup.txt", "Side\nKey\nParts\n");
        for (std::size_t i = 0; i + 1 < c.settings.size(); i += 2)
            write_file(config + "/" + c.settings[i] + "/Key/Parts/InstallPath",
                       std::string(c.settings[i + 1]) + "\n");
        EXPECT_EQ(install_data_set(user, config, self), c.want);
        if (!c.beside) {
            EXPECT_EQ(install_data_set(user, config), c.want) << "without a program";
        }
    }
}

TEST(GameStart, CommandLines) {
    struct command_case {
        const char* self;
        const char* data;
        const char* user;
        const char* program;
        std::vector<std::string> args;
    };
    const command_case cases[] = {
        {"/opt/bin/rinksetup", "", "", "/opt/bin/rinkside", {}},
        {"/opt/bin/rinksetup", "/opt/data", "", "/opt/bin/rinkside", {"--data", "/opt/data"}},
        {"/opt/bin/rinksetup", "", "/home/p/u/", "/opt/bin/rinkside", {"--user", "/home/p/u/"}},
        {"/b/rinksetup", "d", "/u/", "/b/rinkside", {"--data", "d", "--user", "/u/"}},
        {"rinksetup", "", "", "./rinkside", {}},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.self);
        const game_command g = game_command_for(program_beside(c.self, "rinkside"), c.data, c.user);
        EXPECT_EQ(g.program, c.program);
        EXPECT_EQ(g.args, c.args);
    }
    // This very program's file.
    EXPECT_EQ(fs::path(self_path()).filename(), "launcher_tests");
    EXPECT_TRUE(fs::equivalent(self_path(), "/proc/self/exe"));
}

TEST(GameStart, StartsTheProgramInTheCurrentFolderAndDoesNotWait) {
    const std::string dir = test_temp_dir();
    const std::string run = test_temp_dir();
    const std::string game = dir + "/rinkside";
    // The game writes its process id, arguments and folder, then waits to be let go (for
    // ten seconds at most).
    write_file(game, "#!/bin/sh\n"
                     "{ echo $$; printf '%s|' \"$@\"; pwd; } > \"$0.args.tmp\"\n"
                     "mv \"$0.args.tmp\" \"$0.args\"\n"
                     "i=0; while [ ! -e \"$0.go\" ] && [ $i -lt 200 ]; do\n"
                     "  sleep 0.05; i=$((i + 1)); done\n");
    fs::permissions(game, fs::perms::owner_all);
    {
        cwd_scope in(run);
        ASSERT_TRUE(game_start({game, {"--data", "my data", "--user", "/u/"}}));
    }
    for (int i = 0; i < 400 && !fs::exists(game + ".args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream f(game + ".args");
    pid_t pid = 0;
    std::string args;
    f >> pid;
    f.ignore(1);
    std::getline(f, args, '\0');
    EXPECT_EQ(args, "--data|my data|--user|/u/|" + fs::canonical(run).string() + "\n");
    // game_start did not wait for the game: it is still there (an ended child that nobody
    // waited for would be too, as a zombie; one that was waited for is gone).
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0);
    write_file(game + ".go", "");
    int status = -1;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);

    errno = 0;
    EXPECT_FALSE(game_start({dir + "/missing", {}}));
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
