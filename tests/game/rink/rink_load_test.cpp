// The rink table and the five stock rinks loaded through the game's own loader: what the code
// looks up is there, the lights are on, nothing takes the skater's or a button's name, the
// skating area is open ice, and a few frames of each look like a rink.
#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/camera.h"
#include "app/tunables/rink.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/rink/rink.h"
#include "tests/game/rink/rink_view.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

namespace {

void walk(tree* t, const std::function<void(tree*)>& fn) {
    fn(t);
    for (int i = 0; i < t->nchild; ++i) walk(t->children[i], fn);
}

void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

// Runs fn with fatal messages turned into a returned text ("" when none came).
std::string fatal_text(const std::function<void()>& fn) {
    message_hooks.fatal = throw_fatal;
    std::string err;
    try {
        fn();
    } catch (const fatal_error& e) {
        err = e.caption + ": " + e.text;
    }
    message_hooks.fatal = nullptr;
    return err;
}

// One copy of the data set for the whole run.
const std::string& data_copy() {
    static const std::string dir = rink_data_copy(test_temp_dir());
    return dir;
}

const body* body_of(const tree* t) {
    return t->bodyid >= 0 && t->bodyid < nbodies ? &bodies[t->bodyid] : nullptr;
}

TEST(RinkTable, EachRinkEndsInItsOwnStateAndTheTunableIsTheRink) {
    struct row {
        int rink;
        const char* dir;
        int followon;
    };
    const row rows[] = {
        {0, "rink", st_home},  {1, "prink", st_createroutine},
        {2, "mall", st_home},  {3, "brink", st_home},
        {4, "trink", st_home}, {7, "rink", st_home}, // out of the table: the first rink
        {-1, "rink", st_home},
    };
    const int saved = rinknum;
    for (const row& r : rows) {
        SCOPED_TRACE(r.rink);
        rinknum = r.rink; // the tunable and the rink code's index are one variable
        EXPECT_EQ(rink, r.rink);
        EXPECT_STREQ(rink_current().dir, r.dir);
        EXPECT_EQ(rink_followon(), r.followon);
    }
    rink = rink_competition;
    EXPECT_EQ(rinknum, 4);
    EXPECT_EQ(rink_table[rink_competition].fountains, 0);
    EXPECT_EQ(rink_table[2].fountains, 1);
    rinknum = saved;
}

struct RinkLoad : testing::Test {
    rink_view v;
    tree* rinkroot = nullptr;
    void SetUp() override {
        if (!v.open_data(data_copy()))
            GTEST_SKIP() << "the build writes the data set before the tests";
    }
    void TearDown() override {
        if (v.skater) v.unload();
        v.close();
    }
    // Loads rink k with the skater and the camera; the rink is the scene root's first child.
    void load(int k) {
        ASSERT_EQ(fatal_text([&] { v.load(k); }), "");
        ASSERT_NE(scene_root, nullptr);
        ASSERT_GT(scene_root->nchild, 0);
        rinkroot = scene_root->children[0];
    }
};

TEST_F(RinkLoad, EveryRinkHasItsNamesAndLightsAndNoButtonsOrSkaterNames) {
    static const char* const skater_names[] = {"loconull",    "pitch null",   "bodheadingnull",
                                               "skater2.lwo", "skirt.lwo",    "Left Blade",
                                               "Right Blade", "skaterroo.lwo"};
    int total_faces = 0;
    for (int k = 0; k < rink_count; ++k) {
        SCOPED_TRACE(rink_table[k].dir);
        load(k);
        EXPECT_EQ(scene_root->children[0], scenescreen.scene);
        EXPECT_FLOAT_EQ(rinkroot->scale.x, 20);
        EXPECT_FLOAT_EQ(rinkroot->scale.y, 10);
        EXPECT_FLOAT_EQ(rinkroot->scale.z, 20);
        // The rink's lights are read: they light the skater on the 3D path.
        int lights = 0, cameras = 0;
        walk(rinkroot, [&](tree* t) {
            lights += (t->treeflags & Light) != 0;
            cameras += (t->treeflags & Camera) != 0;
        });
        EXPECT_GE(lights, 1);
        EXPECT_GE(ndirlights, 1);
        EXPECT_GT(ambi, 0.0f) << "an ambient light";
        EXPECT_EQ(cameras, 0) << "the performance brings its own camera";
        for (const char* name : skater_names) EXPECT_EQ(tree_find(rinkroot, name), nullptr) << name;
        // No object of the rink is any screen's button, and binding finds none.
        walk(rinkroot, [&](tree* t) {
            const body* b = body_of(t);
            if (!b) return;
            for (const button_row& row : buttontable)
                EXPECT_NE(strcasecmp(b->name, row.object), 0) << b->name;
            for (int m = 0; m < b->nmat; ++m) {
                EXPECT_LE(b->mats[m].nseq, 1) << b->name << ": no texture movies on a rink";
                EXPECT_LE(b->mats[m].mlogw, 8) << b->name;
                EXPECT_LE(b->mats[m].mlogh, 8) << b->name;
            }
            if (!(t->treeflags & (Light | Nullobj))) total_faces += b->nface;
        });
        screen_bind_buttons();
        walk(rinkroot, [](tree* t) { EXPECT_LT(t->button, 0) << t->name; });
        // The fountains' nulls, high enough for the drops (which die at a height of 25).
        for (const char* name : {"Fountain Null 1", "Fountain Null 2"}) {
            tree* f = tree_find(rinkroot, name);
            if (!rink_table[k].fountains) {
                EXPECT_EQ(f, nullptr) << name;
                continue;
            }
            ASSERT_NE(f, nullptr) << name;
            scene_animate(); // the keys put the nulls in place
            EXPECT_GT(tree_world_point(f, {0, 0, 0, 1}).y, 25.0f) << name;
        }
        v.unload();
    }
    std::printf("rink triangles, all five: %d\n", total_faces);
}

// The routine editor's preview: the rink as a tree of its own under the editor's scene, with
// its lights although the editor reads none, and the editor's folder still current.
TEST_F(RinkLoad, ThePreviewHangsUnderTheEditorsSceneWithItsLights) {
    for (int k = 0; k < rink_count; ++k) {
        SCOPED_TRACE(rink_table[k].dir);
        curstate = st_createroutine;
        scene_root = tree_new(8, -1);
        dir_set("config");
        const int depth = dir_depth();
        lws_lights = 0; // as the editor's own scene is read
        ndirlights = 0;
        rink = k;
        tree* t = nullptr;
        ASSERT_EQ(fatal_text([&] { t = rink_load_preview(scene_root); }), "");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->parent, scene_root);
        EXPECT_FLOAT_EQ(t->scale.x, 20);
        EXPECT_FLOAT_EQ(t->scale.y, 10);
        EXPECT_FLOAT_EQ(t->scale.z, 20);
        EXPECT_GE(ndirlights, 1) << "the rink's lights are read";
        EXPECT_EQ(lws_lights, 0) << "and the switch is left as it was";
        EXPECT_EQ(dir_depth(), depth);
        std::FILE* f = file_open("config.txt", "rb");
        EXPECT_NE(f, nullptr) << "the editor's folder is current again";
        if (f) std::fclose(f);
        EXPECT_EQ(tree_find(t, "Fountain Null 1") != nullptr, rink_table[k].fountains != 0);
        lws_lights = 1;
        tree_free(scene_root);
        scene_root = nullptr;
        lights_release();
        body_free_above_mark();
        dir_set("");
    }
}

// A world-space triangle of the rink.
struct wtri {
    vec p[3];
    bool ice; // drawn without the depth buffer: the ice (and ground layers) under everything
};

std::vector<wtri> world_triangles(tree* root) {
    scene_animate();
    tree_transform_pass();
    std::vector<wtri> out;
    walk(root, [&](tree* t) {
        const body* b = body_of(t);
        if (!b || (t->treeflags & (Light | Nullobj | Camera))) return;
        for (int f = 0; f < b->nface; ++f) {
            const face& fc = b->faces[f];
            const mat& m = b->mats[fc.mat];
            wtri w{};
            w.ice = (m.mhflags & HASNOZBUFF) != 0;
            const int idx[3] = {fc.i0, fc.i1, fc.i2};
            for (int c = 0; c < 3; ++c) matrix_transform(t->world, b->verts[0][idx[c]], w.p[c]);
            out.push_back(w);
        }
    });
    return out;
}

bool covers(const wtri& t, float x, float z) {
    auto side = [](const vec& a, const vec& b, float px, float pz) {
        return (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x);
    };
    const float d0 = side(t.p[0], t.p[1], x, z), d1 = side(t.p[1], t.p[2], x, z),
                d2 = side(t.p[2], t.p[0], x, z);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// The skating bounds (the rink tunables) are ice at the height 0 all over, and nothing stands
// in the space the skater moves through.
TEST_F(RinkLoad, TheSkatingBoundsAreOpenIce) {
    for (int k = 0; k < rink_count; ++k) {
        SCOPED_TRACE(rink_table[k].dir);
        load(k);
        const std::vector<wtri> tris = world_triangles(rinkroot);
        int holes = 0, obstacles = 0;
        for (float x = rinkminx; x <= rinkmaxx; x += 96)
            for (float z = rinkminz; z <= rinkmaxz; z += 96) {
                bool ice = false;
                for (const wtri& t : tris)
                    if (t.ice && std::abs(t.p[0].y) < 1 && covers(t, x, z)) ice = true;
                holes += !ice;
            }
        for (const wtri& t : tris) {
            if (t.ice) continue;
            // Points spread over the triangle.
            for (int a = 0; a <= 4; ++a)
                for (int b = 0; a + b <= 4; ++b) {
                    const float u = a / 4.0f, w = b / 4.0f, s = 1 - u - w;
                    const vec p = t.p[0] * s + t.p[1] * u + t.p[2] * w;
                    const bool inside = p.x > rinkminx && p.x < rinkmaxx && p.z > rinkminz &&
                                        p.z < rinkmaxz && p.y > 1 && p.y < 300;
                    obstacles += inside;
                }
        }
        EXPECT_EQ(holes, 0) << "points of the bounds without ice";
        EXPECT_EQ(obstacles, 0) << "geometry in the skating space";
        v.unload();
    }
}

// What the frames must show, rink by rink: the default camera's view has its ice in the
// lower part and, indoors, the darker stands at the top; the beach has its sky there.
struct look {
    int rink;
    bool sky; // the top of the view is sky (blue), not stands
};
constexpr look looks[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, false}};

struct mean_colour {
    float r = 0, g = 0, b = 0;
};
mean_colour mean(const rink_picture& p, int y0, int y1) {
    mean_colour m;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.w; ++x) {
            const std::uint8_t* q = &p.rgb[(static_cast<size_t>(y) * p.w + x) * 3];
            m.r += q[0], m.g += q[1], m.b += q[2];
        }
    const float n = static_cast<float>((y1 - y0) * p.w);
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

void check_look(rink_view& v, const look& l, const char* path) {
    SCOPED_TRACE(testing::Message() << rink_table[l.rink].dir << " on the " << path << " path");
    v.load(l.rink);
    v.place(0, 0, 0);
    rink_picture with = v.shoot(1);
    const int w = with.w, h = with.h;
    const float ice = with.luma(0, h * 2 / 3, w, h);
    EXPECT_GT(ice, 170) << "the ice is light";
    const mean_colour top = mean(with, 0, h / 6);
    if (l.sky) {
        EXPECT_GT(top.b, top.r + 20) << "sky above";
    } else {
        EXPECT_LT(with.luma(0, 0, w, h / 6), ice - 40) << "the stands are darker than the ice";
    }
    // The skater stands in the middle: hidden, the middle changes.
    v.show_skater(false);
    rink_picture without = v.shoot(1);
    v.show_skater(true);
    EXPECT_GT(with.differing(without, w / 4, h / 4, w * 3 / 4, h * 3 / 4), w * h / 2000)
        << "the skater's pixels";
    // No view shows holes to the clear colour.
    for (float spot : {0.0f, 1.0f}) {
        v.place(-1300 * spot, 600 * spot, 120 * spot);
        for (int mode = 1; mode < 7; ++mode) {
            const rink_picture p = v.shoot(mode);
            EXPECT_LT(p.background(bgcolor), w * h / 200) << "mode " << mode << " spot " << spot;
        }
    }
    v.unload();
}

TEST_F(RinkLoad, EachRinkLooksLikeARinkInTheSkatingCamera) {
    ASSERT_TRUE(v.open_display(0, 320, 240));
    for (const look& l : looks) check_look(v, l, "software");
}

TEST_F(RinkLoad, EachRinkLooksLikeARinkOnTheOpenGlPath) {
    if (!v.open_display(1, 320, 240)) GTEST_SKIP() << "no OpenGL context can be made here";
    for (const look& l : looks) check_look(v, l, "OpenGL");
}

} // namespace
