// The single-instance lock, real and headless alike: one game per user folder, with fallbacks
// that still refuse a second game when the folder cannot hold the lock file.
#include "platform/headless/headless.h"
#include "platform/instance_lock.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets the runtime folder (null: unset) and the lock's folder, then asks for the lock.
bool ask(const char* runtime, const std::string& folder, const char* name) {
    if (runtime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    instance_lock_folder(folder.c_str());
    return instance_lock()->another_instance(name);
}

// Lock files whose name starts with prefix in dir.
int lock_files(const std::string& dir, const std::string& prefix) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

TEST(InstanceLock, OneGamePerUserFolderWhereverTheLockLives) {
    std::string base = test_temp_dir();
    std::string runtime = base + "/run";
    fs::create_directories(runtime);
    std::ofstream(base + "/file") << "a file, not a folder";
    const std::string unusable = base + "/file/user/"; // its parent is a file
    std::string name = "rinktest-" + std::to_string(getpid());
    std::string tmp_prefix = "rinkside-" + std::to_string(getuid()) + "-" + name + "-";

    struct row {
        const char* what;
        std::string folder;      // the first game's
        std::string other;       // the second game's
        bool runtime_set;        // XDG_RUNTIME_DIR present
        bool second_refused;     // the second game sees the first
        std::string where;       // folder of the lock file
        std::string file_prefix; // its name
    };
    const row rows[] = {
        {"the same user folder", base + "/a/", base + "/a/", true, true, base + "/a",
         name + ".lock"},
        {"another user folder", base + "/a/", base + "/b/", true, false, base + "/a",
         name + ".lock"},
        {"a folder that cannot hold it", unusable, unusable, true, true, runtime,
         "rinkside-" + name + "-"},
        {"no runtime folder either", unusable, unusable, false, true, "/tmp", tmp_prefix},
    };
    fs::create_directories(base + "/a");
    fs::create_directories(base + "/b");
    for (const row& r : rows) {
        // The first game holds the lock until the pipe closes.
        int hold[2], told[2];
        ASSERT_EQ(pipe(hold), 0);
        ASSERT_EQ(pipe(told), 0);
        pid_t first = fork();
        if (first == 0) {
            close(hold[1]);
            close(told[0]);
            char got = ask(r.runtime_set ? runtime.c_str() : nullptr, r.folder, name.c_str());
            if (write(told[1], &got, 1) != 1) _exit(1);
            char c;
            while (read(hold[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(told[1]);
        close(hold[0]);
        char got = 1;
        ASSERT_EQ(read(told[0], &got, 1), 1) << r.what;
        EXPECT_EQ(got, 0) << r.what << ": the first game is refused";
        EXPECT_EQ(lock_files(r.where, r.file_prefix), 1) << r.what;

        pid_t second = fork();
        if (second == 0)
            _exit(ask(r.runtime_set ? runtime.c_str() : nullptr, r.other, name.c_str()) ? 7 : 0);
        int status = 0;
        waitpid(second, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << r.what;
        EXPECT_EQ(WEXITSTATUS(status), r.second_refused ? 7 : 0) << r.what;

        close(hold[1]);
        close(told[0]);
        waitpid(first, &status, 0);
    }
    for (const auto& e : fs::directory_iterator("/tmp"))
        if (e.path().filename().string().rfind(tmp_prefix, 0) == 0) fs::remove(e.path());
}

TEST(InstanceLock, TheRealAndTheHeadlessPlatformShareIt) {
    EXPECT_EQ(sdl_platform().instance, instance_lock());
    EXPECT_EQ(headless_platform().instance, instance_lock());
}

} // namespace
