// The real platform in a real window, on a private X server (skipped where Xvfb is not
// installed): the pointer's absolute position reaches the game as frame pixels, and the
// game on the software path runs without an OpenGL driver in its process.
#include "platform/gl3d.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/xvfb.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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
    // One 1280 x 1024 screen for the whole run, as a user's desktop.
    static xvfb_server s(1280, 1024);
    return s;
}

int run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server().ok()) GTEST_SKIP() << server().why();
        setenv("DISPLAY", server().display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The game records its installation path there, not in the player's ~/.config.
        setenv("XDG_CONFIG_HOME", (test_temp_dir() + "/config-home").c_str(), 1);
    }
};

// --- The pointer ------------------------------------------------------------------------

constexpr const char* title = "rinkside pointer test";

class Pointer : public RealWindow {
protected:
    std::string xdotool = find_on_path("xdotool");
    platform_services s;
    window_state ws;
    int x = 320, y = 240; // the game's cursor: the frame's middle, then the motion added up

    void SetUp() override {
        RealWindow::SetUp();
        if (IsSkipped()) return;
        if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed";
        setenv("RINK_PRESENT", "surface", 1);
        ASSERT_TRUE(sdl_platform_start());
        s = sdl_platform();
    }
    void TearDown() override {
        if (s.video) sdl_platform_stop();
        unsetenv("RINK_PRESENT");
    }

    void open(bool fullscreen) {
        ASSERT_TRUE(s.video->create_window(640, 480, fullscreen, title));
        s.input->set_relative_mouse(fullscreen);
        std::vector<std::uint16_t> frame(640 * 480, 0x1087);
        frame16 f;
        f.pixels = frame.data();
        f.width = f.pitch = 640;
        f.height = 480;
        s.video->present(f);
        pump_for(std::chrono::milliseconds(200)); // the map and the warp settle
    }

    void pump_for(std::chrono::milliseconds t) {
        const auto end = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < end) {
            s.video->pump(ws);
            input_event ev[64];
            const int n = s.input->poll(ev, 64);
            for (int i = 0; i < n; ++i)
                if (ev[i].kind == input_event::mouse_motion) x += ev[i].dx, y += ev[i].dy;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Moves the pointer to (px, py) of the window, as a tablet or a remote desktop does, and
    // waits until the game's cursor is at (fx, fy) or a second has passed.
    void move_to(int px, int py, int fx, int fy) {
        ASSERT_EQ(run({xdotool, "search", "--sync", "--name", title, "mousemove", "--sync",
                       "--window", "%1", std::to_string(px), std::to_string(py)}),
                  0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while ((x != fx || y != fy) && std::chrono::steady_clock::now() < end)
            pump_for(std::chrono::milliseconds(10));
        EXPECT_EQ(x, fx) << "pointer at " << px << "," << py;
        EXPECT_EQ(y, fy) << "pointer at " << px << "," << py;
    }
};

TEST_F(Pointer, FullScreenCursorFollowsTheAbsolutePosition) {
    open(true);
    EXPECT_EQ(x, 320) << "the pointer starts under the game's cursor";
    EXPECT_EQ(y, 240);
    // 640 x 480 twice as large on the 1280 x 1024 screen, 32 rows of bar above and below.
    const struct {
        int px, py, fx, fy;
    } moves[] = {{100, 100, 50, 34},   {1279, 1023, 639, 479}, {0, 0, 0, 0},
                 {640, 512, 320, 240}, {3, 40, 1, 4},          {1000, 20, 500, 0}};
    for (const auto& m : moves) move_to(m.px, m.py, m.fx, m.fy);
}

TEST_F(Pointer, WindowedPositionIsTheFramePixel) {
    open(false);
    const struct { int px, py; } moves[] = {{10, 20}, {639, 479}, {320, 100}, {0, 0}};
    for (const auto& m : moves) {
        move_to(m.px, m.py, m.px, m.py);
        EXPECT_EQ(ws.mouse_x, m.px);
        EXPECT_EQ(ws.mouse_y, m.py);
    }
}

// A file dialog or a scanner's window takes the keyboard and goes: with no window manager to
// hand it back, showing the game's window again takes it back, or the game idles on.
TEST_F(Pointer, ShownAgainTheWindowHasTheKeyboardBack) {
    open(false);
    const std::string ids = test_temp_dir() + "/ids.txt";
    auto output = [&](const std::vector<std::string>& args) {
        EXPECT_EQ(run(args, ids), 0);
        std::ifstream in(ids);
        std::string line;
        std::getline(in, line);
        return line;
    };
    const std::string game = output({xdotool, "search", "--sync", "--name", title});
    SDL_Window* other = SDL_CreateWindow("rinkside dialog stand-in", 0, 0, 64, 64, 0);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    pump_for(std::chrono::milliseconds(100));
    SDL_SetWindowInputFocus(other);
    pump_for(std::chrono::milliseconds(100));
    ASSERT_NE(output({xdotool, "getwindowfocus"}), game) << "the stand-in has the keyboard";
    SDL_DestroyWindow(other);
    pump_for(std::chrono::milliseconds(100));
    s.video->show_window(true, false);
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(output({xdotool, "getwindowfocus"}), game);
}

// --- The renderer search ---------------------------------------------------------------

TEST_F(RealWindow, SearchNamesTheRendererAContextReports) {
    gl3d_renderer found[1];
    const int n = gl3d_probe_renderers(false, found, 1);
    // A context in this process, made as the OpenGL device makes its own.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("rinkside search test", 0, 0, 16, 16,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        EXPECT_EQ(n, 0) << "the search found " << found[0].name << " where no context can be made";
    } else {
        ASSERT_EQ(n, 1);
        const auto get_string =
            reinterpret_cast<const GLubyte* (*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"));
        const auto* name = reinterpret_cast<const char*>(get_string(GL_RENDERER));
        EXPECT_STREQ(found[0].name, name);
        if (std::strstr(name, "llvmpipe")) {
            EXPECT_TRUE(found[0].software);
        }
    }
    // The window and its context stay to the end of the process, as the game's device keeps
    // its own: SDL unloads the driver with the last OpenGL window, and the leak checker then
    // cannot tell what the driver keeps for its life by the library's name.
}

// --- No OpenGL on the software path ----------------------------------------------------

struct process_watch {
    int llvmpipe_threads = 0; // the most seen at once
    bool driver_mapped = false;
    int exit_code = -1;
    std::string err;
};

// Runs the game and looks at its threads and mappings every few milliseconds until it ends.
process_watch watch_game(const std::vector<std::string>& args) {
    process_watch w;
    const std::string errfile = test_temp_dir() + "/game.err";
    // A user folder of the test's own: the player's is never touched, and the instance lock in
    // it is not another test's.
    std::vector<std::string> all = {RINKSIDE_PATH, "--user", test_temp_dir() + "/user"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return w;
    posix_spawn_file_actions_destroy(&fa);
    const std::string proc = "/proc/" + std::to_string(pid);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        int n = 0;
        std::error_code ec;
        for (const auto& t : fs::directory_iterator(proc + "/task", ec)) {
            std::ifstream comm(t.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name.rfind("llvmpipe", 0) == 0) ++n;
        }
        w.llvmpipe_threads = std::max(w.llvmpipe_threads, n);
        std::ifstream maps(proc + "/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("_dri.so") != std::string::npos) w.driver_mapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    w.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errfile);
    std::stringstream ss;
    ss << e.rdbuf();
    w.err = ss.str();
    return w;
}

class SoftwarePath : public RealWindow {
protected:
    std::string data;
    void SetUp() override {
        RealWindow::SetUp();
        if (IsSkipped()) return;
        data = test_temp_dir() + "/data";
        const char* bin = std::getenv("RINK_BINARY_DIR");
        fs::copy(std::string(bin ? bin : ".") + "/data", data, fs::copy_options::recursive);
        std::ofstream(data + "/config/config3.txt") << "selected 0\n";
        setenv("RINK_PRESENT_STATS", "1", 1);
        // A lock of its own: a game running beside the test (another test's) is no other
        // instance of this one.
        setenv("XDG_RUNTIME_DIR", test_temp_dir().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("RINK_PRESENT_STATS");
        unsetenv("RINK_PRESENT");
    }
};

TEST_F(SoftwarePath, FullScreenAndWindowedLoadNoOpenGlDriver) {
    for (const char* mode : {"", "--windowed"}) {
        std::vector<std::string> args = {"--data", data, "--frames", "45"};
        if (*mode) args.push_back(mode);
        const process_watch w = watch_game(args);
        EXPECT_EQ(w.exit_code, 0) << w.err;
        EXPECT_NE(w.err.find("present: way=surface"), std::string::npos) << w.err;
        EXPECT_EQ(w.llvmpipe_threads, 0) << mode;
        EXPECT_FALSE(w.driver_mapped) << mode;
    }
}

TEST_F(SoftwarePath, TheWatchSeesARendererContext) {
    // The same run presenting through SDL's renderer, which makes a context in the game's
    // process: the watch must see it where the machine has any OpenGL.
    setenv("RINK_PRESENT", "renderer", 1);
    // Under the leak checker: SDL unloads the OpenGL driver at the end, so what the driver
    // keeps for its life can no longer be told from the game's own leaks by library name.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string kept = asan ? asan : "";
    setenv("ASAN_OPTIONS", (kept.empty() ? "" : kept + ":").append("detect_leaks=0").c_str(), 1);
    const process_watch w = watch_game({"--data", data, "--frames", "45", "--windowed"});
    if (asan)
        setenv("ASAN_OPTIONS", kept.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(w.exit_code, 0) << w.err;
    if (w.err.find("present: way=renderer") == std::string::npos)
        GTEST_SKIP() << "no OpenGL renderer here: " << w.err;
    EXPECT_TRUE(w.driver_mapped);
}

} // namespace
