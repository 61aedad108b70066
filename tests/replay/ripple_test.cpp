// The ripple test screen, entered from the configuration, on the software path and on the
// OpenGL path (an offscreen context in headless runs).
#include "app/png.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

struct shot_stats {
    int colours = 0;
    int grid = 0; // pixels that are not the background colour (17, 17, 62)
    int warm = 0; // pixels where red and green clearly beat blue: the yellow light
    int cool = 0; // green and blue beat red: the cyan light
};

shot_stats stats(const std::string& path) {
    shot_stats s;
    int w = 0, h = 0;
    std::uint8_t* rgb = nullptr;
    if (!png_read_rgb(path.c_str(), &w, &h, &rgb)) return s;
    std::set<int> c;
    for (int i = 0; i < w * h; ++i) {
        int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        c.insert(r << 16 | g << 8 | b);
        s.grid += std::abs(r - 17) + std::abs(g - 17) + std::abs(b - 62) > 24;
        s.warm += r > b + 40 && g > b + 40;
        s.cool += g > r + 40 && b > r + 40;
    }
    std::free(rgb);
    s.colours = static_cast<int>(c.size());
    return s;
}

shot_stats run_ripple(const std::string& extra, const char* name) {
    std::string data = make_minimal_data("state 14\nstate2 14\n" + extra);
    std::string dir = fs::path(data).parent_path().string();
    // The look-at camera takes its pitch from the mouse: this height gives the 25 degree view.
    write_file(dir + "/ripple.txt",
               "1 mouse move 320 223\n"
               "1 expect curstate 14\n"
               "20 key press 17\n" // W: three splashes
               "40 shot ripple.png\n"
               "41 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "ripple.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
    shot_stats s = stats(dir + "/ripple.png");
    EXPECT_GT(s.grid, 640 * 480 / 2) << name << ": the grid is missing";
    return s;
}

// The software path draws unlit: the grid shows its texture.
TEST(RippleReplay, SoftwarePath) {
    run_ripple("", "software");
}

// The hardware path lights the waves with the yellow, magenta and cyan lights.
TEST(RippleReplay, OpenGlPath) {
    shot_stats s = run_ripple("selected 1\n", "OpenGL");
    std::printf("OpenGL ripple: %d colours, %d warm, %d cool\n", s.colours, s.warm, s.cool);
    EXPECT_GT(s.colours, 1000);
    EXPECT_GT(s.warm + s.cool, 100);
}

} // namespace
