/*
 * Lets a test catch a fatal message as an exception, and provides its folders. expect_fatal
 * installs a hook that throws, then clears it once fn returns or the fatal_error is caught.
 * Folders from test_temp_dir are noted in temps, whose destructor deletes them.
 */
#include "tests/support/fatal_capture.h"

#include "app/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
void throwing_hook(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

struct temp_dirs {
    std::vector<fs::path> dirs;
    ~temp_dirs() {
        // Passing an error code keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        for (const fs::path& d : dirs) fs::remove_all(d, ec);
    }
} temps;
} // namespace

fatal_error expect_fatal(const std::function<void()>& fn) {
    message_hooks.fatal = throwing_hook;
    try {
        fn();
    } catch (const fatal_error& e) {
        message_hooks.fatal = nullptr;
        return e;
    }
    message_hooks.fatal = nullptr;
    ADD_FAILURE() << "expected a fatal message, none came";
    return {};
}

std::string test_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "rinktest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    temps.dirs.emplace_back(buf.data());
    return buf.data();
}

std::string shared_testdata_dir() {
    const char* src = std::getenv("RINK_SOURCE_DIR");
    fs::path p = fs::path(src ? src : ".") / ".." / "shared" / "testdata";
    std::error_code ec;
    return fs::is_directory(p, ec) ? fs::canonical(p).string() : std::string();
}
