// The free-skating test screen (state 18), reached from home with the debug keys: the arrow
// keys steer the skater's locomotion null while she glides along -z, and the skating camera
// keeps her in view on the track.
#include "app/png.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct shot_counts {
    int w = 0, h = 0;
    int vivid_middle = 0; // strongly coloured pixels in the middle: the skater (the ice is pale)
    int vivid_centre = 0; // the same in a small box round the centre, where the camera aims
    int green = 0;        // the pines along the banks
    int light = 0;        // the pale ice and snow
};

shot_counts count(const std::string& path) {
    shot_counts s;
    std::uint8_t* rgb = nullptr;
    if (!png_read_rgb(path.c_str(), &s.w, &s.h, &rgb)) return s;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * s.w + x) * 3];
            const int r = p[0], g = p[1], b = p[2];
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            const bool middle = x > s.w / 3 && x < s.w * 2 / 3 && y > s.h / 4 && y < s.h * 3 / 4;
            const bool centre = std::abs(x - s.w / 2) < 24 && std::abs(y - s.h / 2) < 20;
            s.vivid_middle += middle && hi - lo > 70;
            s.vivid_centre += centre && hi - lo > 70;
            s.green += g > r + 25 && g > b + 5;
            s.light += lo > 170;
        }
    std::free(rgb);
    return s;
}

TEST(JustSkateReplay, TheArrowKeysSteerHerAndTheCameraFollows) {
    std::string data = make_minimal_data("enabledebprint 1\n");
    std::string dir = fs::path(data).parent_path().string();
    // Each arrow moves the null one unit a frame while held; every frame she glides 5 along
    // -z. Shift and 8 (scan code 9) ask for state 18.
    write_file(dir + "/skate.txt",
               "+0 await buttonphase 1 400\n"
               "+1 key down 42\n"
               "+1 key press 9\n"
               "+1 key up 42\n"
               "+0 await curstate 18 10\n"
               "+0 expect loconull '0 0 -10'\n" // two frames of the screen so far
               "+0 expect curcammode 1\n"
               "+5 shot near.png\n"
               "+1 key down 203\n" // left for 30 frames
               "+30 key up 203\n"
               "+0 expect loconull '-30 0 -190'\n"
               "+1 key down 205\n" // right for 10
               "+10 key up 205\n"
               "+0 expect loconull '-20 0 -245'\n"
               "+1 key down 200\n" // up (-z) for 20
               "+20 key up 200\n"
               "+0 expect loconull '-20 0 -370'\n"
               "+1 key down 208\n" // down lifts her, 5 frames
               "+5 key up 208\n"
               "+0 expect loconull '-20 5 -400'\n"
               "+1200 shot far.png\n"
               "+0 expect curstate 18\n"
               "+1 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "skate.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    // Near the start the camera stands close: she fills the middle of the picture.
    const shot_counts near = count(dir + "/near.png");
    ASSERT_EQ(near.w, 640);
    EXPECT_GT(near.vivid_middle, 300) << "the skater in the middle";
    EXPECT_GT(near.light, near.w * near.h / 2) << "the ice round her";
    // A minute on, she is far down the canal: the banks and their pines are in view, the ice
    // still runs through the middle, and she is still there.
    const shot_counts far = count(dir + "/far.png");
    std::printf("free skating: near %d vivid, %d light; far %d vivid, %d green, %d light\n",
                near.vivid_middle, near.light, far.vivid_centre, far.green, far.light);
    EXPECT_GT(far.green, 2000) << "the pines along the banks";
    EXPECT_GT(far.light, far.w * far.h / 4);
    EXPECT_GT(far.vivid_centre, 8) << "the skater, small in the distance";
}

} // namespace
