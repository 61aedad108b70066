// The stock rinks drawn as the performance draws them, with the standing skater under the
// skating camera.
#include "app/tunables/rink.h"
#include "game/rink/rink.h"
#include "tests/game/rink/rink_view.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// With RINK_SHOT_DIR set, every rink in every camera mode at two places on the ice, on both
// paths and at two sizes, goes into that folder as PNG files (for looking at them).
// RINK_SHOT_ONLY=K keeps to rink K; RINK_SHOT_CAM='X Y Z' shoots from that place instead of
// the modes, looking at the skater.
TEST(RinkGallery, WritesEveryViewWhenAsked) {
    const char* out = std::getenv("RINK_SHOT_DIR");
    if (!out || !out[0]) GTEST_SKIP() << "RINK_SHOT_DIR is not set";
    std::filesystem::create_directories(out);
    const char* only = std::getenv("RINK_SHOT_ONLY"); // a rink number, or every rink
    const std::string data = rink_data_copy(test_temp_dir());
    struct size {
        int w, h;
    };
    for (int device : {0, 1})
        for (size sz : {size{640, 480}, size{1280, 1024}}) {
            rink_view v;
            ASSERT_TRUE(v.open_data(data));
            if (!v.open_display(device, sz.w, sz.h)) {
                v.close();
                continue;
            }
            for (int k = 0; k < rink_count; ++k) {
                if (only && only[0] && std::atoi(only) != k) continue;
                v.load(k);
                struct spot {
                    float x, z, heading;
                };
                const spot spots[] = {{0, 0, 0}, {-1300, 600, 120}};
                for (int s = 0; s < 2; ++s) {
                    v.place(spots[s].x, spots[s].z, spots[s].heading);
                    if (const char* cam = std::getenv("RINK_SHOT_CAM")) {
                        float x, y, z;
                        if (std::sscanf(cam, "%f %f %f", &x, &y, &z) == 3) {
                            camtypes[0] = sc_tvcam;
                            fixcamposs[0][0] = x, fixcamposs[0][1] = y, fixcamposs[0][2] = z;
                            v.shoot(0);
                            char name[128];
                            std::snprintf(name, sizeof name, "%s/rink%d_%s_%d_cam_p%d.png", out, k,
                                          device ? "gl" : "sw", sz.w, s);
                            v.write_png(name);
                            continue;
                        }
                    }
                    for (int mode = 1; mode < 7; ++mode) {
                        v.shoot(mode);
                        char name[128];
                        std::snprintf(name, sizeof name, "%s/rink%d_%s_%d_m%d_p%d.png", out, k,
                                      device ? "gl" : "sw", sz.w, mode, s);
                        v.write_png(name);
                    }
                }
                v.unload();
            }
            v.close();
        }
}

} // namespace
