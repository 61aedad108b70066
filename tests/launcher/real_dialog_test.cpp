// The real rinksetup on a private X server (skipped where Xvfb or xdotool is missing), driven
// from the keyboard with xdotool: a copy of the program sits beside a stand-in game that
// prints what it was started with, so every case ends with the file written (or not) and the
// game started (or not).
#include "platform/gl3d.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

xvfb_server& server() {
    static xvfb_server s(1024, 768);
    return s;
}

// Runs a program to its end; its standard output.
std::string output_of(const std::vector<std::string>& args) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while (err == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, n);
    ::close(fds[0]);
    if (err == 0) ::waitpid(pid, nullptr, 0);
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::stringstream s(text);
    std::vector<std::string> w;
    for (std::string x; s >> x;) w.push_back(x);
    return w;
}

// The close box: the window manager's request to close a window.
void close_box(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_NE(d, nullptr);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
}

// What the player does: keys to the focused dialog, waiting until a number of dialogs is
// shown (and focusing the newest), or the newest dialog's close box.
struct step {
    enum kind_t { keys, dialogs, close } kind;
    const char* keys_pressed = "";
    int count = 0;
};
step keys(const char* k) {
    return {step::keys, k, 0};
}
step dialogs(int n) {
    return {step::dialogs, "", n};
}
step close() {
    return {step::close, "", 0};
}

std::string lines(int xres, int yres, int selected) {
    return "usegdi 0\ndomusic 1\ndosound 1\nenabledebprint 0\ndisabletrans 0\n"
           "usesysmembuffer 1\n1bitalpha 1\ndoshadows 1\nxres " +
           std::to_string(xres) + "\nyres " + std::to_string(yres) + "\nselected " +
           std::to_string(selected) + "\n";
}

struct dialog_case {
    const char* what;
    std::vector<step> steps;
    std::string file; // "" for none
};

class RealLauncher : public ::testing::Test {
protected:
    std::string xdotool = find_on_path("xdotool");
    std::string top, run_dir;

    void SetUp() override {
        if (!server().ok()) GTEST_SKIP() << server().why();
        if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed";
        setenv("DISPLAY", server().display().c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        top = test_temp_dir();
        // rinksetup starts the game beside itself: here, a stand-in.
        fs::create_directories(top + "/bin");
        fs::copy_file(RINKSETUP_PATH, top + "/bin/rinksetup");
        std::ofstream(top + "/bin/rinkside") << "#!/bin/sh\necho \"game $*\"\necho \"in $(pwd)\"\n";
        fs::permissions(top + "/bin/rinkside", fs::perms::owner_all);
        run_dir = top + "/run";
        fs::create_directories(run_dir);
        setenv("XDG_DATA_HOME", (top + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (top + "/config").c_str(), 1);
    }

    std::vector<std::string> shown(pid_t pid) {
        return words(output_of({xdotool, "search", "--onlyvisible", "--pid", std::to_string(pid)}));
    }

    // Waits until n dialogs of the launcher are shown; the newest one, or "" after 20 s.
    std::string await_dialogs(pid_t pid, int n, std::vector<std::string>& seen) {
        for (int i = 0; i < 400; ++i) {
            std::vector<std::string> now = shown(pid);
            if (static_cast<int>(now.size()) == n) {
                std::string newest = now.back();
                for (const std::string& w : now) {
                    bool known = false;
                    for (const std::string& s : seen) known = known || s == w;
                    if (!known) newest = w;
                }
                seen = now;
                return newest;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    // Plays the steps against a fresh rinksetup; what the stand-in game printed, and the exit
    // code.
    std::pair<std::string, int> play(const std::vector<step>& steps) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return {"no pipe", -1};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        const std::string log = top + "/stderr.log";
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addchdir_np(&fa, run_dir.c_str());
        std::string program = top + "/bin/rinksetup";
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        const int err = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        if (err != 0) {
            ::close(fds[0]);
            return {"cannot start rinksetup", -1};
        }
        std::vector<std::string> seen;
        std::string newest = await_dialogs(pid, 1, seen);
        EXPECT_FALSE(newest.empty()) << "the main dialog never showed";
        if (!newest.empty()) output_of({xdotool, "windowfocus", "--sync", newest});
        for (const step& s : steps) {
            if (newest.empty()) break;
            if (s.kind == step::keys) {
                std::vector<std::string> cmd = {xdotool, "key", "--delay", "40"};
                for (const std::string& k : words(s.keys_pressed)) cmd.push_back(k);
                output_of(cmd);
            } else if (s.kind == step::dialogs) {
                newest = await_dialogs(pid, s.count, seen);
                EXPECT_FALSE(newest.empty()) << s.count << " dialogs never showed";
                if (!newest.empty()) output_of({xdotool, "windowfocus", "--sync", newest});
            } else {
                close_box(server().display(), std::stoul(newest));
            }
        }
        // Everything the launcher and the game it started print, to the end of both.
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p = {fds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                ADD_FAILURE() << "rinksetup did not end";
                ::kill(pid, SIGKILL);
                break;
            }
            char buf[256];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    void check(const dialog_case& c) {
        SCOPED_TRACE(c.what);
        const std::string file = top + "/share/rinkside/config/config2.txt";
        fs::remove(file);
        const auto [out, code] = play(c.steps);
        EXPECT_EQ(code, 0);
        std::ifstream f(file, std::ios::binary);
        std::stringstream written;
        if (f) written << f.rdbuf();
        EXPECT_EQ(written.str(), c.file);
        // The game is started, in the launcher's folder, exactly when the file was written.
        EXPECT_EQ(out, c.file.empty() ? "" : "game \nin " + fs::canonical(run_dir).string() + "\n");
    }
};

TEST_F(RealLauncher, SaveAndPlay) {
    // The list holds the renderers the game's own search finds here, after "Software Only".
    gl3d_renderer r[1];
    const int last = gl3d_probe_renderers(false, r, 1) > 0 ? 1 : 0;
    const step to_advanced = keys("Tab Tab Return");
    const step extended_and_back = keys("Tab Tab space Tab Tab Tab Tab Tab Tab Return");
    const dialog_case cases[] = {
        {"untouched", {keys("Tab Tab Tab Return")}, lines(640, 480, 0)},
        {"the last device", {keys("Down Tab Tab Tab Return")}, lines(640, 480, last)},
        {"extended resolutions and 1024x768",
         {to_advanced, dialogs(2), extended_and_back, dialogs(1),
          keys("shift+Tab Down Down Tab Tab Return")},
         lines(1024, 768, 0)},
        {"a visit to the advanced dialog without a click keeps the resolution",
         {to_advanced, dialogs(2), extended_and_back, dialogs(1),
          keys("shift+Tab Down Down Tab Return"), dialogs(2),
          keys("Tab Tab Tab Tab Tab Tab Tab Tab Return"), dialogs(1), keys("Tab Return")},
         lines(1024, 768, 0)},
        {"extended resolutions on and off again",
         {to_advanced, dialogs(2), extended_and_back, dialogs(1),
          keys("shift+Tab Down Down Tab Return"), dialogs(2), extended_and_back, dialogs(1),
          keys("Tab Return")},
         lines(640, 480, 0)},
    };
    for (const dialog_case& c : cases) check(c);
}

TEST_F(RealLauncher, LeavingWithoutSaving) {
    const dialog_case cases[] = {
        {"Quit Without Saving", {keys("Down Tab Tab Tab Tab Return")}, ""},
        {"the main dialog's close box", {close()}, ""},
        {"the advanced dialog's close box", {keys("Tab Tab Return"), dialogs(2), close()}, ""},
    };
    for (const dialog_case& c : cases) check(c);
}

} // namespace
