// The menus' fly-ins on the software path against the OpenGL path (an offscreen context in
// headless runs): frames taken while the buttons and the title are still moving must show
// the same picture, button faces whole, within what separates the two paths by design.
#include "app/png.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct picture : shot {
    int at(int x, int y, int c) const { return shot::at(x, y)[c]; }
};

struct misfits {
    int pixels = 0; // software pixels the OpenGL picture has no colour for nearby
    int patch = 0;  // of those, the ones whose eight neighbours all misfit too
};

// The paths differ by design in how they sample textures: OpenGL filters and corrects the
// perspective, the software path takes the nearest texel along an affine mapping, which
// drifts by a pixel or two inside a slanted face. So a software pixel fits when each of its
// channels lies within the range the OpenGL picture shows in the square of the given radius
// around it, widened by tol. Edges then misfit in thin lines at worst; a face drawn wrong
// misfits over an area.
misfits compare(const picture& sw, const picture& gl, int radius, int tol) {
    const int w = sw.w, h = sw.h;
    // The range of each channel of the OpenGL picture over the square: across, then down.
    auto range = [&](int c, std::vector<int>& lo, std::vector<int>& hi) {
        std::vector<int> rlo(static_cast<size_t>(w) * h), rhi(rlo.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int a = 255, b = 0;
                for (int xx = std::max(0, x - radius); xx <= std::min(w - 1, x + radius); ++xx) {
                    a = std::min(a, gl.at(xx, y, c));
                    b = std::max(b, gl.at(xx, y, c));
                }
                rlo[static_cast<size_t>(y) * w + x] = a;
                rhi[static_cast<size_t>(y) * w + x] = b;
            }
        lo.assign(rlo.size(), 255);
        hi.assign(rlo.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); ++yy) {
                    const size_t i = static_cast<size_t>(y) * w + x,
                                 j = static_cast<size_t>(yy) * w + x;
                    lo[i] = std::min(lo[i], rlo[j]);
                    hi[i] = std::max(hi[i], rhi[j]);
                }
    };
    std::vector<char> bad(static_cast<size_t>(w) * h, 0);
    for (int c = 0; c < 3; ++c) {
        std::vector<int> lo, hi;
        range(c, lo, hi);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                const int v = sw.at(x, y, c);
                if (v < lo[i] - tol || v > hi[i] + tol) bad[i] = 1;
            }
    }
    misfits m;
    for (char b : bad) m.pixels += b;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = bad[static_cast<size_t>(y + dy) * w + x + dx] != 0;
            m.patch += all;
        }
    return m;
}

constexpr int shot_frames[] = {6, 8, 10, 12}; // of a 16-frame introduction

// One run of a menu from its first frame, with shots during the fly-in.
void run_fly_in(int state, const std::string& extra, const std::string& tag,
                std::vector<picture>& out) {
    const std::string st = std::to_string(state);
    std::string data = make_minimal_data("state " + st + "\nstate2 " + st + "\n" + extra);
    std::string dir = fs::path(data).parent_path().string();
    std::string script;
    for (int f : shot_frames)
        script += std::to_string(f) + " shot " + tag + std::to_string(f) + ".png\n";
    // Still flying in at the last shot.
    script +=
        std::to_string(shot_frames[std::size(shot_frames) - 1]) + " expect scenephase 1\n+1 quit\n";
    write_file(dir + "/fly.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "fly.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << tag << ": " << r.err;
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (int f : shot_frames) {
        picture p;
        ASSERT_TRUE(p.load(dir + "/" + tag + std::to_string(f) + ".png")) << tag << " " << f;
        out.push_back(std::move(p));
    }
}

TEST(MenuFlyIn, SoftwareFramesMatchTheOpenGlPath) {
    // The software path draws unlit and its shadows at its own opacity, so the OpenGL path
    // runs without lighting and both without shadows: what is left to differ is how each
    // fills the faces.
    const struct {
        int state;
        const char* name;
    } menus[] = {{0, "home"}, {1, "activities"}, {15, "options"}};
    for (const auto& m : menus) {
        std::vector<picture> sw, gl;
        run_fly_in(m.state, "doshadows 0\n", std::string(m.name) + "-sw", sw);
        run_fly_in(m.state, "doshadows 0\nselected 1\nuselighting 0\n", std::string(m.name) + "-gl",
                   gl);
        ASSERT_EQ(sw.size(), gl.size());
        for (size_t i = 0; i < sw.size(); ++i) {
            SCOPED_TRACE(std::string(m.name) + " frame " + std::to_string(shot_frames[i]));
            ASSERT_EQ(sw[i].w, gl[i].w);
            ASSERT_EQ(sw[i].h, gl[i].h);
            const misfits d = compare(sw[i], gl[i], 2, 32);
            const int area = sw[i].w * sw[i].h;
            EXPECT_LT(d.pixels, area / 250) << "pixels that fit nothing nearby";
            EXPECT_LT(d.patch, area / 5000) << "areas drawn differently";
        }
    }
}

} // namespace
