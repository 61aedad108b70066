// The routine editor's scene as the build wrote it (build/data/crroutine), through the game's
// own readers: the screen's buttons and the nodes the editor finds, the wheel and the timer
// against the tunables of config.txt at 640 x 480, the panel drawn headless, and the slot
// pictures.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/png.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/performance.h"
#include "app/tunables/routine.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/routine/catalogue.h"
#include "tests/content/stock_data.h"
#include "tests/game/rink/rink_view.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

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

const body* body_of(const tree* t) {
    return t->bodyid >= 0 && t->bodyid < nbodies ? &bodies[t->bodyid] : nullptr;
}

int mat_index(const body& b, const char* name) {
    for (int i = 0; i < b.nmat; ++i)
        if (!std::strcmp(b.matnames[i], name)) return i;
    return -1;
}

bool does_something(const button_row& row) {
    return (row.flags & bf_leave) || row.onclick != bh_none || row.onhover != bh_none;
}

bool is_wheel(const std::string& name) {
    return name.rfind("wheel", 0) == 0;
}

// A box on the 640 x 480 screen.
struct box2 {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

struct editor_scene : ::testing::Test {
    tree* root = nullptr;
    tree* cam = nullptr;
    matrix view = matrix_identity; // world to camera space
    std::map<std::string, tree*> by_name;

    void SetUp() override {
        clean();
        tunables_reset();
        ASSERT_TRUE(fs::exists(data_dir() + "/crroutine/crroutine.lws")) << data_dir();
        data_root_set(fs::absolute(data_dir()).string().c_str());
        dir_set("config");
        override_load();
        for (const char* f : {"config.txt", "config2.txt", "config3.txt"})
            ASSERT_EQ(fatal_text([f] { config_apply(f); }), "") << f;
        dir_set("crroutine");
        std::string err = fatal_text([&] { root = lws_load("crroutine.lws"); });
        ASSERT_EQ(err, "");
        ASSERT_NE(root, nullptr);
        scene_root = tree_new(8, -1);
        linkchildtoparent(root, scene_root);
        walk(root, [&](tree* n) {
            if (n->treeflags & Camera) cam = n;
            by_name[n->name] = n;
        });
        ASSERT_NE(cam, nullptr);
        pose(screen_introend(st_createroutine));
    }
    void TearDown() override {
        clean();
        tunables_reset();
        dir_set("");
    }
    void clean() {
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
        lights_release();
        body_unmark();
        body_free_above_mark();
    }
    // The scene's keys at a frame, and the world-to-camera matrix.
    void pose(int frame) {
        walk(root, [frame](tree* n) {
            if (n->nseq > 0 && n->animfn) {
                n->curframe = frame;
                n->playing = n->stepping = 0;
                n->animfn(n);
            }
        });
        tree_transform_pass();
        view = cam->world;
        matrix_invert(view);
    }
    vec camera_space(const tree* n, float x, float y, float z) const {
        const float* w = n->world.m;
        vec p = {w[0] * x + w[1] * y + w[2] * z + w[3], w[4] * x + w[5] * y + w[6] * z + w[7],
                 w[8] * x + w[9] * y + w[10] * z + w[11], 1};
        const float* v = view.m;
        return {v[0] * p.x + v[1] * p.y + v[2] * p.z + v[3],
                v[4] * p.x + v[5] * p.y + v[6] * p.z + v[7],
                v[8] * p.x + v[9] * p.y + v[10] * p.z + v[11], 1};
    }
    // Camera space to 640 x 480 screen pixels, as the game projects.
    float screen_x(const vec& c) const { return 320 + 320 * 0.75f * cam->zoom * c.x / c.z; }
    float screen_y(const vec& c) const { return 240 - 240 * cam->zoom * c.y / c.z; }
    box2 screen_box(tree* n) const {
        body b = bodies[n->bodyid];
        body_bounds(&b);
        box2 r;
        for (int c = 0; c < 8; ++c) {
            vec p = camera_space(n, c & 1 ? b.boxmax.x : b.boxmin.x,
                                 c & 2 ? b.boxmax.y : b.boxmin.y, c & 4 ? b.boxmax.z : b.boxmin.z);
            EXPECT_GT(p.z * zbscale[st_createroutine], 1.0f) << n->name << " too near";
            r.x0 = std::min(r.x0, screen_x(p)), r.x1 = std::max(r.x1, screen_x(p));
            r.y0 = std::min(r.y0, screen_y(p)), r.y1 = std::max(r.y1, screen_y(p));
        }
        return r;
    }
    // The local x range of one surface's vertices.
    static void surface_x(const body& b, const char* surface, float* x0, float* x1) {
        int m = mat_index(b, surface);
        ASSERT_GE(m, 0) << surface;
        *x0 = 1e9f, *x1 = -1e9f;
        for (int g = 0; g < b.ngroup; ++g) {
            if (b.groups[g].mat != m) continue;
            for (int v = b.groups[g].vert; v < b.groups[g].vert + b.groups[g].nvert; ++v)
                *x0 = std::min(*x0, b.verts[0][v].x), *x1 = std::max(*x1, b.verts[0][v].x);
        }
    }
};

std::vector<std::string> tokens_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string t;
        while (ss >> t) {
            if (t[0] == '#') break;
            out.push_back(t);
        }
    }
    return out;
}

TEST_F(editor_scene, holds_every_button_of_the_screen_and_the_nodes_the_editor_finds) {
    std::set<std::string> bodies_in_scene;
    walk(root, [&](tree* n) {
        const body* b = body_of(n);
        if (b && fs::path(b->name).extension() == ".lwo") bodies_in_scene.insert(b->name);
        EXPECT_FALSE(n->treeflags & Light) << "the editor's lights come from the rink";
    });
    int rows = 0;
    for (const button_row& row : buttontable) {
        if (!row.object || row.state != st_createroutine || !does_something(row)) continue;
        EXPECT_EQ(bodies_in_scene.count(row.object), 1u) << row.object;
        ++rows;
    }
    EXPECT_GE(rows, 30);
    EXPECT_EQ(bodies_in_scene.count("butexit.lwo"), 1u);
    for (const char* name :
         {"butcaly.lwo", "butsave.lwo", "wheel00.lwo", "wheel05.lwo", "mastercam",
          "timer green length.lwo", "timer red position.lwo", "musicnme.lwo"})
        EXPECT_NE(tree_find(root, name), nullptr) << name;
    // The skater comes from the skater tree, found after it is attached.
    for (const char* name :
         {"loconull", "bodheadingnull", "pitch null", "skater2.lwo", "skirt.lwo"})
        EXPECT_EQ(tree_find(root, name), nullptr) << name;
    // mastercam carries the camera, the camera the whole panel; the copy rides on the strip.
    tree* master = tree_find(root, "mastercam");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(cam->parent, master);
    for (const std::string& name : bodies_in_scene) {
        tree* n = tree_find(root, name.c_str());
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(n->parent, name == "wheel05.lwo" ? tree_find(root, "wheel00.lwo") : cam) << name;
    }
    const body* music = body_of(tree_find(root, "musicnme.lwo"));
    ASSERT_NE(music, nullptr);
    EXPECT_GE(mat_index(*music, "musicnme"), 0);
}

TEST_F(editor_scene, buttons_are_on_screen_and_apart_at_the_end_of_the_introduction) {
    struct placed {
        std::string name;
        box2 r;
    };
    std::vector<placed> boxes;
    for (const button_row& row : buttontable) {
        if (!row.object || (row.state != st_createroutine && row.state != -1)) continue;
        tree* n = tree_find(root, row.object);
        ASSERT_NE(n, nullptr) << row.object;
        // The strip and its copy reach past the screen on purpose: the wheel test places them.
        if (!std::strcmp(row.object, "wheel00.lwo") || !std::strcmp(row.object, "wheel05.lwo"))
            continue;
        box2 r = screen_box(n);
        EXPECT_TRUE(r.x0 >= 0 && r.x1 <= 640 && r.y0 >= 0 && r.y1 <= 480)
            << row.object << " off screen: " << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        // Big enough to hit with the pointer.
        EXPECT_GE(r.x1 - r.x0, 10) << row.object;
        EXPECT_GE(r.y1 - r.y0, 8) << row.object;
        boxes.push_back({row.object, r});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const placed &a = boxes[i], &b = boxes[j];
            // The wheel's pieces all turn the wheel; they may lie on one another.
            if (a.name == b.name || (is_wheel(a.name) && is_wheel(b.name))) continue;
            bool overlap = a.r.x0 < b.r.x1 && b.r.x0 < a.r.x1 && a.r.y0 < b.r.y1 && b.r.y0 < a.r.y1;
            EXPECT_FALSE(overlap) << a.name << " overlaps " << b.name;
        }
}

// The introduction and the exit must not jump: from one frame to the next, no edge of a
// button moves further than a tenth of the screen's height and mastercam turns by less than
// 2.5 degrees.
TEST_F(editor_scene, introduction_and_exit_move_smoothly_from_frame_to_frame) {
    constexpr float max_edge_step = 48, max_turn = 2.5f;
    tree* master = tree_find(root, "mastercam");
    ASSERT_NE(master, nullptr);
    std::vector<tree*> moving;
    for (const button_row& row : buttontable)
        if (row.object && row.state == st_createroutine)
            if (tree* n = tree_find(root, row.object)) moving.push_back(n);
    ASSERT_GE(moving.size(), 30u);
    const int first = screen_introend(st_createroutine) - 45, last = first + 75;
    std::vector<box2> before(moving.size());
    vec turn_before{};
    float worst_edge = 0, worst_turn = 0;
    for (int f = first; f <= last; ++f) {
        pose(f);
        for (size_t i = 0; i < moving.size(); ++i) {
            box2 r = screen_box(moving[i]);
            if (f > first)
                worst_edge = std::max(
                    {worst_edge, std::fabs(r.x0 - before[i].x0), std::fabs(r.y0 - before[i].y0),
                     std::fabs(r.x1 - before[i].x1), std::fabs(r.y1 - before[i].y1)});
            before[i] = r;
        }
        if (f > first)
            worst_turn = std::max({worst_turn, std::fabs(master->rot.x - turn_before.x),
                                   std::fabs(master->rot.y - turn_before.y),
                                   std::fabs(master->rot.z - turn_before.z)});
        turn_before = master->rot;
    }
    EXPECT_LE(worst_edge, max_edge_step);
    EXPECT_LE(worst_turn, max_turn);
    std::printf("crroutine.lws: largest step of an edge %.1f pixels, mastercam turn %.2f\n",
                worst_edge, worst_turn);
}

// The editor offsets the strip by slot x slotfactor and its copy by a crack; the tunables must
// put the selected slot under the mark, and the strip and copy must leave no gap on screen.
TEST_F(editor_scene, wheel_tunables_put_every_slot_under_the_mark) {
    ASSERT_GT(numslots, 0);
    ASSERT_LT(slotfactor, 0) << "the wrap assumes a negative slotfactor";
    std::vector<std::string> props = tokens_of(data_dir() + "/routine/wheelprop.txt");
    ASSERT_EQ(static_cast<int>(props.size()), 2 * numslots);
    tree* strip = tree_find(root, "wheel00.lwo");
    tree* copy = tree_find(root, "wheel05.lwo");
    ASSERT_TRUE(strip && copy);
    const body& sb = bodies[strip->bodyid];
    const body& cb = bodies[copy->bodyid];
    std::set<std::string> images;
    for (int s = 0; s < numslots; ++s) {
        SCOPED_TRACE(s);
        const std::string& surface = props[2 * s + 1];
        tree* model = tree_find(root, props[2 * s].c_str());
        ASSERT_EQ(model, strip);
        int m = mat_index(sb, surface.c_str()), mc = mat_index(cb, surface.c_str());
        ASSERT_GE(m, 0);
        ASSERT_GE(mc, 0) << "the copy shows the same surfaces";
        // The same texture on both, and no other slot's.
        EXPECT_EQ(sb.mats[m].mid, cb.mats[mc].mid);
        EXPECT_TRUE(images.insert(std::to_string(sb.mats[m].mid)).second);
    }
    const vec origin = camera_space(strip, 0, 0, 0);
    const float depth = origin.z;
    const float per_unit = 320 * 0.75f * cam->zoom / depth; // pixels per camera unit
    const float W = numslots * slotfactor;
    // The slot under the mark, slot by slot: its edges at wheelcenter and one wheelwidth on.
    for (int s = 0; s < numslots; ++s) {
        SCOPED_TRACE(s);
        float x = s * slotfactor;
        if (x > 0) x += W;
        float x0 = 0, x1 = 0;
        surface_x(sb, props[2 * s + 1].c_str(), &x0, &x1);
        float left = screen_x({origin.x + x + x0, 0, depth, 1});
        float right = screen_x({origin.x + x + x1, 0, depth, 1});
        EXPECT_NEAR(left, wheelcenter, 0.5f);
        EXPECT_NEAR(right - left, wheelwidth, 0.5f);
        // The strip and its copy (placed as the editor places them) cover the screen's width.
        float copy_dx = x > W / 4 ? crack5lo : crack5hi;
        float strip_dx = x + (x > W / 4 ? crack0lo : crack0hi);
        float a0 = screen_x({origin.x + strip_dx + sb.boxmin.x, 0, depth, 1});
        float a1 = screen_x({origin.x + strip_dx + sb.boxmax.x, 0, depth, 1});
        float b0 = a0 + (copy_dx + cb.boxmin.x - sb.boxmin.x) * per_unit;
        float b1 = b0 + (cb.boxmax.x - cb.boxmin.x) * per_unit;
        float lo = std::min(a0, b0), hi = std::max(a1, b1);
        bool joined = std::fabs(a1 - b0) < 0.5f || std::fabs(b1 - a0) < 0.5f;
        EXPECT_TRUE(joined) << "strip " << a0 << ".." << a1 << ", copy " << b0 << ".." << b1;
        EXPECT_LE(lo, 0);
        EXPECT_GE(hi, 640);
    }
}

// The editor's own reader takes every slot's picture from the scene it loaded.
TEST_F(editor_scene, the_editor_reads_every_slot_picture_from_the_scene) {
    ASSERT_EQ(fatal_text(wheelprops_read), "");
    std::set<int> textures;
    for (int s = 0; s < numslots; ++s) {
        SCOPED_TRACE(s);
        const wheel_slot_record& w = wheel_slots[s];
        EXPECT_EQ(w.width, 128);
        EXPECT_EQ(w.height, 128);
        ASSERT_NE(w.saved, nullptr);
        EXPECT_TRUE(textures.insert(w.texid).second) << "a texture of its own";
        EXPECT_EQ(w.shown, 1);
        EXPECT_EQ(w.available, 1);
    }
    wheelprops_free();
}

TEST_F(editor_scene, timer_bars_follow_the_timer) {
    tree* timer = tree_find(root, "timer.lwo");
    tree* green = tree_find(root, "timer green length.lwo");
    tree* red = tree_find(root, "timer red position.lwo");
    ASSERT_TRUE(timer && green && red);
    box2 t = screen_box(timer);
    EXPECT_NEAR(t.x0, leftneedle, 0.5f);
    EXPECT_NEAR(t.x1, rightneedle, 0.5f);
    body gb = bodies[green->bodyid], rb = bodies[red->bodyid];
    body_bounds(&gb);
    body_bounds(&rb);
    auto map = [](float v, float lo, float hi) { return lo + v * (hi - lo) / 3600; };
    // The frames of a program: empty, 1:30, the full two minutes.
    for (int frames : {0, 2700, 3600}) {
        SCOPED_TRACE(frames);
        float expect = leftneedle + (rightneedle - leftneedle) * frames / 3600.0f;
        // The green bar: from the timer's left end, frames long.
        float scale = map(frames, needlesclxst, needlesclxend);
        float dx = map(frames, needletransxst, needletransxend);
        vec a = camera_space(green, gb.boxmin.x * scale + dx, 0, 0);
        vec b = camera_space(green, gb.boxmax.x * scale + dx, 0, 0);
        EXPECT_NEAR(screen_x(a), leftneedle, 0.5f);
        EXPECT_NEAR(screen_x(b), expect, 0.5f);
        // The red mark: centred on the frame.
        float rs = map(frames, needlesclx2st, needlesclx2end);
        float rx = map(frames, needletransx2st, needletransx2end);
        vec c = camera_space(red, (rb.boxmin.x + rb.boxmax.x) / 2 * rs + rx, 0, 0);
        EXPECT_NEAR(screen_x(c), expect, 0.5f);
        EXPECT_GT(rs, 0.0f);
    }
    // The bars lie on the timer, in front of it.
    EXPECT_LT(camera_space(green, 0, 0, 0).z, camera_space(timer, 0, 0, 0).z);
    EXPECT_LT(camera_space(red, 0, 0, 0).z, camera_space(green, 0, 0, 0).z);
}

TEST_F(editor_scene, categories_start_on_slots_of_their_own_moves) {
    std::vector<std::string> cats = tokens_of(data_dir() + "/routine/catagories.txt");
    std::vector<std::string> recs = tokens_of(data_dir() + "/routine/lwsfiles.txt");
    ASSERT_EQ(cats.size(), 18u);
    // Slot -> variety of the slot's first record.
    std::map<int, int> variety;
    for (size_t i = 0; i + 1 < recs.size(); ++i) {
        const std::string& t = recs[i];
        if (t.size() < 5 || t.compare(t.size() - 4, 4, ".lws")) continue;
        const std::string& n = recs[i + 1];
        if (n.find_first_not_of("-0123456789") != std::string::npos) continue;
        int slot = std::stoi(n), v = 1;
        for (size_t k = i + 2; k + 1 < recs.size(); ++k) {
            if (recs[k] == "variety") {
                v = std::stoi(recs[k + 1]);
                break;
            }
            if (recs[k].size() > 4 && !recs[k].compare(recs[k].size() - 4, 4, ".lws") &&
                recs[k + 1].find_first_not_of("-0123456789") == std::string::npos)
                break;
        }
        variety.emplace(slot, v);
    }
    for (int s = 0; s < numslots; ++s) EXPECT_EQ(variety.count(s), 1u) << "slot " << s;
    for (size_t c = 0; c < cats.size() / 2; ++c) {
        SCOPED_TRACE(cats[2 * c]);
        EXPECT_NE(tree_find(root, cats[2 * c].c_str()), nullptr);
        int slot = std::stoi(cats[2 * c + 1]);
        ASSERT_LT(slot, numslots);
        EXPECT_EQ(variety[slot], static_cast<int>(c) + 1);
    }
}

// Each slot picture shows the skater: over the rows above the ice, where the backdrop is one
// colour a row, many pixels differ from the row's first.
TEST(slot_pictures, every_picture_shows_the_skater) {
    for (int s = 0; s < 64; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "/crroutine/slot%02d.tga", s);
        SCOPED_TRACE(name);
        std::ifstream in(data_dir() + name, std::ios::binary);
        std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(f.size(), 18u);
        int w = f[12] | f[13] << 8, h = f[14] | f[15] << 8, bpp = f[16] / 8;
        ASSERT_EQ(w, 128);
        ASSERT_EQ(h, 128);
        ASSERT_GE(f.size(), 18u + static_cast<size_t>(w) * h * bpp);
        bool top_first = f[17] & 0x20;
        int differing = 0;
        for (int y = 8; y < 88; ++y) {
            int row = top_first ? y : h - 1 - y;
            const unsigned char* line = &f[18 + static_cast<size_t>(row) * w * bpp];
            for (int x = 4; x < w - 4; ++x) {
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d = std::max(d, std::abs(line[x * bpp + k] - line[4 * bpp + k]));
                differing += d > 40;
            }
        }
        EXPECT_GE(differing, 250);
    }
}

// The editor as it opens: the Stadium Rink with the standing skater at the centre of the ice,
// the panel at the end of its introduction, drawn by the software renderer at 640 x 480. Every
// button draws (it changes the picture where it stands) and the skater stands clear of them.
TEST(editor_shot, the_panel_draws_around_the_skater_on_the_rink) {
    std::string data = rink_data_copy(test_temp_dir() + "/editor");
    ASSERT_FALSE(data.empty());
    fs::copy(data_dir() + "/crroutine", data + "/crroutine",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    rink_view v;
    ASSERT_TRUE(v.open_data(data));
    ASSERT_TRUE(v.open_display(0, 640, 480));
    v.load(0);
    v.place(0, 0, 0);
    tree* panel = nullptr;
    dir_set("crroutine");
    ASSERT_EQ(fatal_text([&] { panel = lws_load("crroutine.lws"); }), "");
    dir_set("");
    ASSERT_NE(panel, nullptr);
    linkchildtoparent(panel, scene_root);
    tree* cam = nullptr;
    walk(panel, [&](tree* n) {
        if (n->treeflags & Camera) cam = n;
        if (n->nseq > 0 && n->animfn) {
            n->curframe = screen_introend(st_createroutine);
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
    ASSERT_NE(cam, nullptr);
    // She stands in the first frame of her standing move.
    walk(v.skater, [](tree* n) {
        if (n->nseq > 0 && n->animfn) {
            n->curframe = 0;
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
    curlwscam = nlwscams - 1;
    curcam = cam;
    camzoom = cam->zoom;
    camfree = 0;
    auto shoot = [&] {
        camera_update();
        scene_prepare();
        display_beginframe();
        scene_draw();
        std::vector<std::uint8_t> rgb(640 * 480 * 3);
        const int bits_g = bitmode == 1 ? 6 : 5;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                std::uint16_t p = backbuf[y * src16pitch + x];
                int r = bitmode == 1 ? (p >> 11) & 31 : (p >> 10) & 31;
                int g = (p >> 5) & ((1 << bits_g) - 1), b = p & 31;
                std::uint8_t* o = &rgb[(y * 640 + x) * 3];
                o[0] = static_cast<std::uint8_t>(r * 255 / 31);
                o[1] = static_cast<std::uint8_t>(g * 255 / ((1 << bits_g) - 1));
                o[2] = static_cast<std::uint8_t>(b * 255 / 31);
            }
        return rgb;
    };
    std::vector<std::uint8_t> with = shoot();
    // RINK_SHOT_DIR keeps the picture; the test's own folder goes when it ends.
    const char* keep = std::getenv("RINK_SHOT_DIR");
    const std::string png = (keep ? std::string(keep) : test_temp_dir()) + "/editor.png";
    v.write_png(png);
    std::printf("the editor at the end of its introduction: %s\n", png.c_str());
    // The skater's place on the screen.
    tree* body = tree_find(v.skater, "skater2.lwo");
    ASSERT_NE(body, nullptr);
    matrix_mul(cammatrix, body->world, body->modelview);
    int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    ASSERT_TRUE(tree_screen_rect(body, &sx0, &sy0, &sx1, &sy1));
    EXPECT_GT(sy1 - sy0, 120) << "she should fill the middle of the screen";
    // The same frame without the panel.
    walk(panel, [](tree* n) { n->visible = 0; });
    std::vector<std::uint8_t> without = shoot();
    walk(panel, [](tree* n) { n->visible = 1; });
    for (const button_row& row : buttontable) {
        if (!row.object || row.state != st_createroutine) continue;
        if (!std::strcmp(row.object, "wheel00.lwo") || !std::strcmp(row.object, "wheel05.lwo"))
            continue;
        SCOPED_TRACE(row.object);
        tree* n = tree_find(panel, row.object);
        ASSERT_NE(n, nullptr);
        matrix_mul(cammatrix, n->world, n->modelview);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(tree_screen_rect(n, &x0, &y0, &x1, &y1));
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, 640), y1 = std::min(y1, 480);
        int changed = 0, area = std::max(1, (x1 - x0) * (y1 - y0));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t *a = &with[(y * 640 + x) * 3], *b = &without[(y * 640 + x) * 3];
                changed +=
                    std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
            }
        // The wheel's frame and arrows are see-through inside.
        EXPECT_GT(changed, area / (is_wheel(row.object) ? 8 : 2));
        bool apart = x1 <= sx0 || sx1 <= x0 || y1 <= sy0 || sy1 <= y0;
        EXPECT_TRUE(apart) << "covers the skater (" << sx0 << "," << sy0 << ")-(" << sx1 << ","
                           << sy1 << ")";
    }
    v.unload();
    v.close();
}

} // namespace
