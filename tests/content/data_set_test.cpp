// The stock data set as the build wrote it (build/data): every file and name of
// content/MANIFEST.md, every object and scene through the game's readers, the menu scenes
// against the game's button table and introduction ends, the skater's rig, and a second
// build that must come out byte for byte the same.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/skater.h"
#include "engine/model/body.h"
#include "engine/model/lwo.h"
#include "engine/model/zed.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "platform/bytes.h"
#include "tests/content/stock_data.h"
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
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
// POSIX asks the program to declare this itself. The last test hands it to posix_spawn so that the
// child gets the same environment.
extern char** environ;

namespace {

// An unset variable gives ".", so paths are then taken from the directory the test is started in.
std::string env_dir(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : ".";
}
std::string manifest_path() {
    return env_dir("RINK_SOURCE_DIR") + "/content/MANIFEST.md";
}

// Throwing leaves the reader at the point where it reported the message, so control never comes
// back to code that counts on a fatal call not returning. fatal_text catches the exception.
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
        // The ": " between caption and text keeps the result non-empty even for a message with no
        // words, so comparing with "" is a sound test for "no fatal message came".
        err = e.caption + ": " + e.text;
    }
    message_hooks.fatal = nullptr;
    return err;
}

// What read_manifest gathers from the tables of MANIFEST.md. The paths are relative to the data
// root and use forward slashes, as the tests build them again for comparison.
struct manifest {
    std::vector<std::string> files;
    // Folder names without the trailing slash. Only these are searched for files that the manifest
    // does not list.
    std::set<std::string> complete_dirs;
    // One thing that must be found inside a file: kind is "node" for a scene or "material" for an
    // object, and value is the name to look up there.
    struct name {
        std::string file, kind, value;
    };
    std::vector<name> names;
};

// "a{0001..0003}b" -> a0001b a0002b a0003b
std::vector<std::string> expand(const std::string& s) {
    // Only the first range in the text is expanded. A text without one comes back as the single
    // entry, and a range whose first number is above its last gives an empty list.
    std::smatch m;
    static const std::regex range(R"(\{(\d+)\.\.(\d+)\})");
    if (!std::regex_search(s, m, range)) return {s};
    std::vector<std::string> out;
    int a = std::stoi(m[1]), b = std::stoi(m[2]);
    size_t width = m[1].length();
    for (int i = a; i <= b; ++i) {
        std::string n = std::to_string(i);
        // The first number sets the width: {0001..0003} has width 4, so "1" gets three zeros,
        // while {8..10} has width 1 and gives 8, 9, 10. The comparison keeps the unsigned
        // subtraction from wrapping when the number is already wider.
        n.insert(0, width > n.size() ? width - n.size() : 0, '0');
        out.push_back(m.prefix().str() + n + m.suffix().str());
    }
    return out;
}

manifest read_manifest() {
    manifest mf;
    // A manifest that cannot be opened gives an empty result and no error. The lower bounds the
    // tests put on the counts turn that into a failure.
    std::ifstream in(manifest_path());
    std::string line;
    // The slash stays outside the captured part, so a heading for `home/` is stored as "home".
    static const std::regex heading(R"(^### `([^`]+)/` \(complete\))");
    // Matches rows of exactly two cells: no further bar is allowed before the closing one. A row
    // of names has three cells and cannot match, so the two patterns never compete for a line.
    static const std::regex file_row(R"(^\| `([^`]+)` \| [^`|]*[^|]*\|$)");
    static const std::regex name_row(R"(^\| `([^`]+)` \| (\w+) \| `([^`]+)` \|$)");
    std::smatch m;
    // A line that fits none of the three patterns is skipped, so a row in another layout is simply
    // not tested. New tables have to keep the spacing and backquotes of these patterns.
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, heading))
            mf.complete_dirs.insert(m[1]);
        else if (std::regex_match(line, m, name_row))
            mf.names.push_back({m[1], m[2], m[3]});
        else if (std::regex_match(line, m, file_row))
            for (const std::string& f : expand(m[1])) mf.files.push_back(f);
    }
    return mf;
}

// Empties the global scene, light and body tables between loads. It frees only the tree hung on
// scene_root; a tree returned by load() belongs to the test and needs its own tree_free unless it
// was linked under scene_root.
void clean_tables() {
    if (scene_root) tree_free(scene_root);
    // Cleared because this runs again in TearDown, often right after a test has called it; a stale
    // pointer would be freed twice.
    scene_root = nullptr;
    lights_release();
    body_unmark();
    body_free_above_mark();
    lws_lights = 1;
}

// Gives each test the same start: empty tables, default tunables, then the overrides and
// configuration files of the built data set. The tests change these globals freely and rely on
// TearDown to put them back.
struct data_set : ::testing::Test {
    void SetUp() override {
        clean_tables();
        tunables_reset();
        // A failed ASSERT in SetUp keeps the test body from running, so a missing data set shows
        // up as this one message and not as a string of load errors.
        ASSERT_TRUE(fs::exists(data_dir() + "/config/setup.txt"))
            << "the build writes the data set into " << data_dir();
        // Made absolute here, so the root no longer depends on the working directory if data_dir()
        // is relative.
        data_root_set(fs::absolute(data_dir()).string().c_str());
        dir_set("config");
        override_load();
        dir_set("");
        // The configuration as the game reads it at start-up: a bad name or an odd token
        // count is fatal.
        for (const char* f : {"config.txt", "config2.txt", "config3.txt"})
            ASSERT_EQ(fatal_text([f] { config_apply(f); }), "") << f;
    }
    void TearDown() override {
        clean_tables();
        tunables_reset();
        dir_set("");
    }
    // A scene through the game's reader, from its own folder.
    tree* load(const std::string& folder, const std::string& file, std::string* err) {
        // Stays null when the reader reports a fatal message, because the exception skips the
        // assignment. Callers look at *err first. On success the caller owns the tree, and the
        // folder stays set after the call.
        tree* t = nullptr;
        dir_set(folder.c_str());
        *err = fatal_text([&] { t = lws_load(file.c_str()); });
        return t;
    }
};

// Gives null for a node whose id lies outside the table, so a walk can pass over nodes without an
// object. The pointer leads into the shared table and must not be kept past clean_tables.
const body* body_of(const tree* t) {
    return t->bodyid >= 0 && t->bodyid < nbodies ? &bodies[t->bodyid] : nullptr;
}

// Index of the first material with exactly this name, case included, or -1 when the object has
// none.
int mat_index(const body& b, const char* name) {
    for (int i = 0; i < b.nmat; ++i)
        if (!std::strcmp(b.matnames[i], name)) return i;
    return -1;
}

// Poses the tree at one chosen frame: each node with a sequence gets the frame number, has its
// play flags cleared and runs its own animation function. Nodes without one keep their place. A
// test that needs world matrices must run tree_transform_pass afterwards.
void evaluate(tree* t, int frame) {
    walk(t, [frame](tree* n) {
        if (n->nseq > 0 && n->animfn) {
            n->curframe = frame;
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
}

TEST_F(data_set, manifest_files_exist_and_complete_folders_hold_nothing_else) {
    manifest mf = read_manifest();
    // Without this bound an unreadable manifest would leave the loops below with nothing to check,
    // and the test would pass.
    ASSERT_GT(mf.files.size(), 100u) << manifest_path();
    std::set<std::string> listed(mf.files.begin(), mf.files.end());
    for (const std::string& f : mf.files)
        EXPECT_TRUE(fs::is_regular_file(data_dir() + "/" + f)) << f << " is listed but missing";
    EXPECT_EQ(mf.complete_dirs.count("home"), 1u);
    for (const std::string& d : mf.complete_dirs)
        for (const auto& e : fs::directory_iterator(data_dir() + "/" + d)) {
            // Rebuilt in the manifest's own form, such as "home/home.lws". The iteration does not
            // descend, so a subfolder is itself an entry here and fails unless it is listed.
            std::string rel = d + "/" + e.path().filename().string();
            EXPECT_TRUE(listed.count(rel)) << rel << " is written but not in the manifest";
        }
}

TEST_F(data_set, manifest_names_are_found) {
    manifest mf = read_manifest();
    ASSERT_GT(mf.names.size(), 20u);
    std::map<std::string, std::vector<manifest::name>> by_file;
    // Grouped so that a file with several names is loaded once and searched for each of them.
    for (const manifest::name& n : mf.names) by_file[n.file].push_back(n);
    for (const auto& [path, names] : by_file) {
        fs::path p(path);
        std::string folder = p.parent_path().string(), file = p.filename().string();
        SCOPED_TRACE(path);
        // Only one of t and id gets a value, by the file's extension. The checks below test it
        // before use, so a "node" row against an object file fails as a missing name and does not
        // follow a null pointer.
        tree* t = nullptr;
        int id = -1;
        if (p.extension() == ".lws") {
            std::string err;
            t = load(folder, file, &err);
            ASSERT_EQ(err, "");
        } else {
            dir_set(folder.c_str());
            ASSERT_EQ(fatal_text([&] { id = body_load(file.c_str()); }), "");
            ASSERT_GE(id, 0);
        }
        for (const manifest::name& n : names) {
            if (n.kind == "node") {
                EXPECT_TRUE(t && tree_find(t, n.value.c_str())) << "node " << n.value;
            } else if (n.kind == "material") {
                EXPECT_TRUE(id >= 0 && mat_index(bodies[id], n.value.c_str()) >= 0)
                    << "material " << n.value;
            } else {
                ADD_FAILURE() << "unknown kind " << n.kind;
            }
        }
        // Freed by hand because load() does not hang the tree on scene_root, where clean_tables
        // would find it.
        if (t) tree_free(t);
        clean_tables();
    }
}

// Every object and every scene of the data set through the game's own readers.
TEST_F(data_set, every_object_and_scene_loads_without_a_fatal_message) {
    int objects = 0, scenes = 0;
    for (const auto& e : fs::recursive_directory_iterator(data_dir())) {
        std::string ext = e.path().extension().string();
        if (ext != ".lwo" && ext != ".lws") continue;
        // For a file directly in the data root this is ".", which is still a usable folder name.
        std::string folder = fs::relative(e.path().parent_path(), data_dir()).string();
        std::string file = e.path().filename().string();
        SCOPED_TRACE(folder + "/" + file);
        if (ext == ".lwo") {
            dir_set(folder.c_str());
            // When the reader throws, the inner check is skipped and the outer one reports the
            // message; when it returns normally, the inner one still catches a negative id.
            EXPECT_EQ(fatal_text([&] { EXPECT_GE(body_load(file.c_str()), 0); }), "");
            ++objects;
        } else {
            std::string err;
            tree* t = load(folder, file, &err);
            EXPECT_EQ(err, "");
            if (t) tree_free(t);
            ++scenes;
        }
        // Starts the next file from empty tables with the overrides read again, as in SetUp, so
        // one file's result does not depend on those loaded before it.
        clean_tables();
        dir_set("config");
        override_load();
    }
    // Lower bounds, so that an empty or half-written data folder cannot pass by having nothing to
    // load.
    EXPECT_GE(objects, 30);
    EXPECT_GE(scenes, 4);
}

// What the hardware device shows differently from the software renderer: it clamps the
// texture coordinates of a surface that does not repeat (the software renderer always
// wraps them), and it lights a lit surface by its vertex normals. So a surface that does
// not repeat keeps its coordinates inside the picture, and a lit face's normals point out of
// its front (a double-sided surface whose normals cancelled would not).
TEST_F(data_set, every_object_looks_alike_on_the_hardware_device_and_in_software) {
    // The cross product of edges a-b and b-c, dotted with n: positive when n points to the side
    // the winding faces. For a (0,0,0), b (1,0,0), c (1,1,0) the cross product is (0,0,1), so n =
    // (0,0,1) gives 1 and n = (0,0,-1) gives -1.
    auto cross_dot = [](const vec& a, const vec& b, const vec& c, const vec& n) {
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - b.x, vy = c.y - b.y, vz = c.z - b.z;
        return (uy * vz - uz * vy) * n.x + (uz * vx - ux * vz) * n.y + (ux * vy - uy * vx) * n.z;
    };
    int lit_faces = 0;
    for (const auto& e : fs::recursive_directory_iterator(data_dir())) {
        if (e.path().extension() != ".lwo") continue;
        std::string folder = fs::relative(e.path().parent_path(), data_dir()).string();
        std::string file = e.path().filename().string();
        dir_set(folder.c_str());
        int id = -1;
        ASSERT_EQ(fatal_text([&] { id = body_load(file.c_str()); }), "") << folder << "/" << file;
        const body& b = bodies[id];
        for (int g = 0; g < b.ngroup; ++g) {
            const group& gr = b.groups[g];
            const mat& m = b.mats[gr.mat];
            const std::string where = folder + "/" + file + " " + b.matnames[gr.mat];
            int outside = 0, backwards = 0;
            // A group is a run of consecutive faces that share one material, so both counts belong
            // to a single surface of the object.
            for (int f = gr.face; f < gr.face + gr.nface; ++f) {
                const face& fc = b.faces[f];
                const vec* p = b.verts[0];
                const vec* n = b.norms[0];
                // One index picks the position, the normal and the texture coordinates of a
                // corner. A corner shared by several faces is counted once for each of them.
                for (int i : {fc.i0, fc.i1, fc.i2}) {
                    const texel& t = b.texels[i];
                    // Allows an overshoot of a fifth of the picture on either side: 1.15 passes,
                    // 1.25 is counted.
                    if (t.u < -0.2f || t.u > 1.2f || t.v < -0.2f || t.v > 1.2f) ++outside;
                }
                // Only the sign of the result is used, so the three normals are added and neither
                // averaged nor normalised. A face without area gives 0 and is not counted.
                const vec sum = {n[fc.i0].x + n[fc.i1].x + n[fc.i2].x,
                                 n[fc.i0].y + n[fc.i1].y + n[fc.i2].y,
                                 n[fc.i0].z + n[fc.i1].z + n[fc.i2].z, 0};
                if (cross_dot(p[fc.i0], p[fc.i1], p[fc.i2], sum) < 0) ++backwards;
            }
            // A picture of one colour looks the same clamped (the confetti).
            const bool plain = m.pixels && m.mlogw <= 3 && m.mlogh <= 3;
            // The sizes are stored as powers of two, so plain means a picture of at most 8 by 8
            // texels (1 << 3).
            if ((m.mhflags & HASCLAMP) && !(m.mhflags & HASENVMAP) && !plain) {
                EXPECT_EQ(outside, 0) << where << ": coordinates outside a clamped picture";
            }
            // One percent in whole numbers: a surface of 250 faces may have 2 backwards (200 <=
            // 250) but not 3, and one of fewer than 100 faces may have none.
            if (m.mhflags & USELIGHTS) {
                // (one sliver where a hand is smoothed into the arm may tip over)
                EXPECT_LE(backwards * 100, gr.nface) << where << ": lit faces facing away "
                                                     << "from their normals";
                lit_faces += gr.nface;
            }
        }
        clean_tables();
        dir_set("config");
        override_load();
    }
    // Shows that the normals were tested on real geometry; if no surface carried USELIGHTS, the
    // check above would never run.
    EXPECT_GT(lit_faces, 1000);
}

// Ties a scene file to the state number that selects its rows in buttontable, its introduction end
// and its entry in zbscale.
struct menu_case {
    int state;
    const char* folder;
    const char* scene;
};
constexpr menu_case menus[] = {
    {0, "home", "home.lws"}, {1, "main", "main.lws"}, {15, "options", "options.lws"}};

// Buttons the screens show one at a time in one place.
bool alternates(const std::string& a, const std::string& b) {
    // Group number by name prefix. 0 means the button stands alone, and the return below rejects
    // it, so two ungrouped buttons are never taken for alternatives.
    auto group = [](const std::string& n) {
        if (n.rfind("but_lod", 0) == 0) return 1;
        if (n.rfind("butkidm", 0) == 0) return 2;
        return 0;
    };
    return group(a) && group(a) == group(b);
}

// A row counts as live when it leaves the screen or has a click or hover handler; one of the three
// is enough.
bool does_something(const button_row& row) {
    return (row.flags & bf_leave) || row.onclick != bh_none || row.onhover != bh_none;
}

TEST_F(data_set, menu_scenes_hold_their_buttons_on_screen_at_the_end_of_the_introduction) {
    for (const menu_case& mc : menus) {
        SCOPED_TRACE(mc.scene);
        std::string err;
        tree* root = load(mc.folder, mc.scene, &err);
        ASSERT_EQ(err, "");
        int introend = screen_introend(mc.state);
        // Keyed by object name, so when two nodes show the same object the one the walk meets last
        // is kept.
        std::map<std::string, tree*> by_body;
        tree* cam = nullptr;
        int seq_mats = 0;
        walk(root, [&](tree* n) {
            if (n->treeflags & Camera) cam = n;
            if (const body* b = body_of(n)) {
                by_body[b->name] = n;
                for (int i = 0; i < b->nmat; ++i) seq_mats += b->mats[i].nseq > 1;
            }
        });
        EXPECT_EQ(seq_mats, 1) << "exactly one texture movie per menu scene";
        ASSERT_NE(cam, nullptr);
        ASSERT_GT(root->nchild, 0);
        // The first child's first channel stands for the timing of the scene. The introduction
        // must end strictly inside it, which leaves frames on both sides for the way in and the
        // way out.
        const envelope& e = root->children[0]->chan[0][0];
        EXPECT_LT(e.startframe, introend);
        EXPECT_GT(e.endframe, introend);

        evaluate(root, introend);
        // The projection below subtracts the camera's position but applies no rotation, so it is
        // right only while the camera looks straight along z.
        EXPECT_NEAR(cam->rot.x, 0, 1e-3);
        EXPECT_NEAR(cam->rot.y, 0, 1e-3);
        float zoom = cam->zoom;
        EXPECT_GT(zoom, 1.0f);
        struct box2 {
            std::string name;
            float x0, y0, x1, y1;
        };
        std::vector<box2> boxes;
        // An object whose rows on this screen neither leave it nor call a handler would be a
        // dead button: it stays out of the scene.
        std::set<std::string> live;
        // Built in a pass of its own because an object can have several rows: one live row makes
        // it a real button even if its other rows do nothing. State -1 marks a row that applies to
        // each screen.
        for (const button_row& row : buttontable)
            if (row.object && (row.state == -1 || row.state == mc.state) && does_something(row))
                live.insert(row.object);
        for (const button_row& row : buttontable) {
            if (!row.object || (row.state != -1 && row.state != mc.state)) continue;
            if (!live.count(row.object)) {
                EXPECT_EQ(by_body.count(row.object), 0u) << row.object << " would do nothing";
                continue;
            }
            auto it = by_body.find(row.object);
            ASSERT_NE(it, by_body.end()) << row.object << " is not in the scene";
            tree* n = it->second;
            // A copy, so that body_bounds writes the box into it and not into the shared table.
            body b = bodies[n->bodyid];
            body_bounds(&b);
            // Camera space: the button's box corners, projected.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // The three bits of c choose the minimum or maximum on each axis: c = 5 (binary 101)
            // takes the largest x, the smallest y and the largest z.
            for (int c = 0; c < 8; ++c) {
                float px = n->pos.x + (c & 1 ? b.boxmax.x : b.boxmin.x) - cam->pos.x;
                float py = n->pos.y + (c & 2 ? b.boxmax.y : b.boxmin.y) - cam->pos.y;
                float pz = n->pos.z + (c & 4 ? b.boxmax.z : b.boxmin.z) - cam->pos.z;
                EXPECT_GT(pz * zbscale[mc.state], 1.0f) << row.object << " too near";
                // Both results run from -1 to 1 across the screen, and 0.75 is the height of a 4:3
                // screen over its width. With zoom 2 and depth 100, an offset of 40 gives sx = 0.6
                // and sy = 0.8.
                float sx = px * 0.75f * zoom / pz, sy = py * zoom / pz;
                x0 = std::min(x0, sx), x1 = std::max(x1, sx);
                y0 = std::min(y0, sy), y1 = std::max(y1, sy);
            }
            EXPECT_TRUE(x0 > -1 && x1 < 1 && y0 > -1 && y1 < 1) << row.object << " off screen";
            boxes.push_back({row.object, x0, y0, x1, y1});
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const box2 &a = boxes[i], &b = boxes[j];
                // The same name turns up twice when an object has two rows on this screen; it
                // would otherwise overlap itself.
                if (a.name == b.name || alternates(a.name, b.name)) continue;
                // Two boxes overlap when their ranges cross on both axes. The comparisons are
                // strict, so boxes that only touch at an edge pass.
                bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
                EXPECT_FALSE(overlap) << a.name << " overlaps " << b.name;
            }
        tree_free(root);
        clean_tables();
        dir_set("config");
        override_load();
    }
}

// The create-skater scene holds every object of the screen's rows (the other body types
// are shown on the skater2.lwo node) and the objects the screen finds by name; at the end of
// its introduction the photo plane spans 128 units round the handles' place, and the photo
// and the face preview stand where the crop-drag and eyedropper settings expect them.
TEST_F(data_set, create_skater_scene_holds_its_buttons_and_matches_its_settings) {
    std::string err;
    tree* root = load("crskater", "crskater.lws", &err);
    ASSERT_EQ(err, "");
    std::map<std::string, tree*> by_body;
    std::map<std::string, tree*> by_name;
    tree* cam = nullptr;
    walk(root, [&](tree* n) {
        if (n->treeflags & Camera) cam = n;
        if (const body* b = body_of(n)) by_body[b->name] = n;
        by_name[n->name] = n;
    });
    ASSERT_NE(cam, nullptr);
    int rows = 0;
    for (const button_row& row : buttontable) {
        // Unlike the menu test, this takes only rows written for this state and leaves out the
        // shared ones with state -1.
        if (!row.object || row.state != st_createskater) continue;
        ++rows;
        const std::string o = row.object;
        if (o == "skater3.lwo" || o == "skater4.lwo" || o == "skater5.lwo") continue;
        EXPECT_EQ(by_body.count(o), 1u) << o << " is not in the scene";
    }
    // An exact count: adding or removing a row for this screen means changing this number along
    // with the scene.
    EXPECT_EQ(rows, 34);
    for (const char* o : {"butexit.lwo", "skirt.lwo", "movemain.lwo", "movecrop.lwo",
                          "facebrdr.lwo", "eyedrop.lwo", "eyedrop2.lwo"})
        EXPECT_EQ(by_body.count(o), 1u) << o;
    for (const char* n : {"loconull", "bodheadingnull"}) EXPECT_EQ(by_name.count(n), 1u) << n;
    // The code below reads these three with by_body[...], which would insert a null pointer for a
    // missing name and then follow it. The test has to stop here instead.
    ASSERT_EQ(by_body.count("movemain.lwo"), 1u);
    ASSERT_EQ(by_body.count("movecenter.lwo"), 1u);
    ASSERT_EQ(by_body.count("facebrdr.lwo"), 1u);

    const int introend = screen_introend(st_createskater);
    // The code loops the face-edit objects' animations while a face is edited: they must stand
    // still over the whole scene, or they would fly about under the mouse.
    const char* face_edit[] = {
        "moverotleft.lwo", "moverotright.lwo", "movemain.lwo",   "movecrop.lwo",   "facebrdr.lwo",
        "mvcrpbrdr.lwo",   "butbody.lwo",      "butskin.lwo",    "buthair.lwo",    "butcaly.lwo",
        "eyedrop.lwo",     "eyedrop2.lwo",     "movecenter.lwo", "movelefttop.lwo"};
    int first = 0, last = 0;
    // The frame range comes from the photo plane itself and is used for the other face-edit
    // objects too.
    seq_getstendframes(by_body["movemain.lwo"], &first, &last);
    std::map<std::string, vec> at_first;
    evaluate(root, first);
    for (const char* o : face_edit)
        if (by_body.count(o)) at_first[o] = by_body[o]->pos;
    for (int f : {introend, last}) {
        evaluate(root, f);
        for (const char* o : face_edit) {
            if (!by_body.count(o)) continue;
            const vec p = by_body[o]->pos;
            // Compared exactly, with no tolerance, so even a slight drift between the key frames
            // fails.
            EXPECT_TRUE(p.x == at_first[o].x && p.y == at_first[o].y && p.z == at_first[o].z)
                << o << " moves by frame " << f;
        }
    }
    EXPECT_LT(first, introend);
    EXPECT_GT(last, introend);
    // The loop above left the scene posed at its last frame; the positions below are those at the
    // end of the introduction.
    evaluate(root, introend);
    tree* photo = by_body["movemain.lwo"];
    // Copied for the same reason as in the menu test: body_bounds fills in the box of what it is
    // given.
    body b = bodies[photo->bodyid];
    body_bounds(&b);
    EXPECT_NEAR(b.boxmax.x - b.boxmin.x, 128, 1e-3);
    EXPECT_NEAR(b.boxmax.y - b.boxmin.y, 128, 1e-3);
    EXPECT_GE(mat_index(b, "movemain"), 0);
    tree* centre = by_body["movecenter.lwo"];
    EXPECT_NEAR(centre->pos.x, photo->pos.x, 1e-3);
    EXPECT_NEAR(centre->pos.y, photo->pos.y, 1e-3);
    EXPECT_LT(centre->pos.z, photo->pos.z) << "the handles stand in front of the photo";
    // A point of the scene on the 640 x 480 screen, as the game projects it.
    const float zoom = cam->zoom;
    // Maps a point at offset (dx, dy) from a node to pixels, with y growing downwards. Both axes
    // get the same scale, since 320 * 0.75 = 240: at zoom 2 and depth 200, 50 units right of the
    // camera lands at x = 440 and 50 units above it at y = 120.
    auto screen = [&](const tree* n, float dx, float dy, float& sx, float& sy) {
        const float z = n->pos.z - cam->pos.z;
        sx = 320 + 320 * (n->pos.x + dx - cam->pos.x) * 0.75f * zoom / z;
        sy = 240 - 240 * (n->pos.y + dy - cam->pos.y) * zoom / z;
    };
    float sx, sy, ex, ey;
    screen(photo, 0, 0, sx, sy);
    EXPECT_NEAR(sx, movebutcentx, 0.5f);
    EXPECT_NEAR(sy, movebutcenty, 0.5f);
    // movebutratx crop units per screen unit: the photo's half width is 64 of them.
    screen(photo, 64, -64, ex, ey);
    // The point (64, -64) is the lower right corner of the photo, so both pixel differences are
    // positive. The y ratio must therefore be negative to give -64: 128 pixels each way would need
    // ratios of 0.5 and -0.5.
    EXPECT_NEAR((ex - sx) * movebutratx, 64, 0.5f);
    EXPECT_NEAR((ey - sy) * movebutraty, -64, 0.5f);
    tree* preview = by_body["facebrdr.lwo"];
    body pb = bodies[preview->bodyid];
    body_bounds(&pb);
    // The upper left corner pairs the smallest x with the largest y, because y is turned over on
    // the screen. cropdy0 is thus the top edge and cropdy1 the bottom one.
    screen(preview, pb.boxmin.x, pb.boxmax.y, sx, sy);
    screen(preview, pb.boxmax.x, pb.boxmin.y, ex, ey);
    EXPECT_NEAR(sx, cropdx0, 0.5f);
    EXPECT_NEAR(ex, cropdx1, 0.5f);
    EXPECT_NEAR(sy, cropdy0, 0.5f);
    EXPECT_NEAR(ey, cropdy1, 0.5f);
    tree_free(root);
}

// The fly-ins and exits are short, so they must not jump: from one frame to the next of the
// whole scene, as the game projects it at 640 x 480, no edge of a button, the title or the
// medallion moves further than a tenth of the screen's height, and the camera turns by less
// than 2.5 degrees.
TEST_F(data_set, menu_scene_animations_move_smoothly_from_frame_to_frame) {
    constexpr int max_edge_step = 48;
    constexpr float max_camera_turn = 2.5f;
    // The resolution is global, and 640 x 480 is what makes the limit of 48 pixels a tenth of the
    // height. The old values go back at the end.
    const int saved_x = xres, saved_y = yres;
    xres = 640;
    yres = 480;
    camaspect = 1.0f; // as the start-up sets it
    for (const menu_case& mc : menus) {
        SCOPED_TRACE(mc.scene);
        std::string err;
        tree* root = load(mc.folder, mc.scene, &err);
        ASSERT_EQ(err, "");
        // camera_update and tree_transform_pass take no tree, so the scene is hung under the
        // global root for them. From here clean_tables frees it through scene_root, and a separate
        // tree_free would free it twice.
        scene_root = tree_new(8, -1);
        linkchildtoparent(root, scene_root);
        tree* cam = nullptr;
        std::vector<tree*> moving;
        walk(root, [&](tree* n) {
            if (n->treeflags & Camera) cam = n;
            const body* b = body_of(n);
            if (!b) return;
            const std::string name = b->name;
            bool button = false;
            for (const button_row& row : buttontable)
                button = button || (row.object && name == row.object &&
                                    (row.state == -1 || row.state == mc.state));
            if (button || name == "title.lwo" || name == "glamseq.lwo") moving.push_back(n);
        });
        ASSERT_NE(cam, nullptr);
        ASSERT_GE(moving.size(), 4u);
        ASSERT_GT(nlwscams, 0);
        // Picks the camera with the highest number; the check above keeps the index from becoming
        // -1.
        curlwscam = nlwscams - 1;
        camzoom = cam->zoom;
        int first = 0, last = 0;
        seq_getstendframes(root, &first, &last);
        ASSERT_LT(first, last);
        struct rect {
            int x0, y0, x1, y1;
        };
        std::vector<rect> before(moving.size());
        vec cam_before{};
        int worst_edge = 0;
        // The largest change on a single axis, not the combined turn. The raw angles are
        // subtracted, so a step written as 359 to 0 would count as 359 degrees.
        float worst_turn = 0;
        for (int f = first; f <= last; ++f) {
            // The order matters: the pose sets the local positions, camera_update and the
            // transform pass turn them into matrices, and only then can modelview be built. Taken
            // earlier, the rectangles would mix two frames.
            evaluate(root, f);
            camera_update();
            tree_transform_pass();
            for (size_t i = 0; i < moving.size(); ++i) {
                tree* n = moving[i];
                matrix_mul(cammatrix, n->world, n->modelview);
                rect r{};
                ASSERT_TRUE(tree_screen_rect(n, &r.x0, &r.y0, &r.x1, &r.y1)) << f;
                // The first frame has nothing to compare with: before still holds zeros and would
                // report a jump from the screen's corner.
                if (f > first)
                    worst_edge = std::max(
                        {worst_edge, std::abs(r.x0 - before[i].x0), std::abs(r.y0 - before[i].y0),
                         std::abs(r.x1 - before[i].x1), std::abs(r.y1 - before[i].y1)});
                before[i] = r;
            }
            if (f > first)
                worst_turn = std::max({worst_turn, std::fabs(cam->rot.x - cam_before.x),
                                       std::fabs(cam->rot.y - cam_before.y),
                                       std::fabs(cam->rot.z - cam_before.z)});
            cam_before = cam->rot;
        }
        EXPECT_LE(worst_edge, max_edge_step);
        EXPECT_LE(worst_turn, max_camera_turn);
        // Printed on success as well, to show how much room is left under the two limits.
        std::printf("%s: frames %d..%d, largest step of an edge %d pixels, camera turn %.2f "
                    "degrees\n",
                    mc.scene, first, last, worst_edge, worst_turn);
        clean_tables();
        dir_set("config");
        override_load();
    }
    xres = saved_x;
    yres = saved_y;
}

// Reads four bytes, lowest first, at a byte offset. It checks no bounds; the callers assert the
// file's size before they read.
uint32_t u32_at(const std::vector<char>& f, size_t at) {
    return le_u32(reinterpret_cast<const uint8_t*>(f.data() + at));
}

// Each movie file has 20 bytes of header, with the frame count at 0, the flags at 4, the width at
// 12 and the height at 16. After it each frame is a four-byte length followed by that many
// compressed bytes.
TEST_F(data_set, movie_files_match_the_movie_texture) {
    for (const menu_case& mc : menus) {
        SCOPED_TRACE(mc.folder);
        dir_set(mc.folder);
        int id = body_load("glamseq.lwo");
        ASSERT_GE(id, 0);
        int m = mat_index(bodies[id], "movie");
        ASSERT_GE(m, 0);
        const mat& mt = bodies[id].mats[m];
        static constexpr struct {
            const char* ext;
            int flags;
        } variants[] = {{".4ba", 0x100}, {".1ba", 0x200}, {".565", 0x400}, {".555", 0}};
        for (const auto& v : variants) {
            std::ifstream in(data_dir() + "/" + mc.folder + "/glam" + v.ext, std::ios::binary);
            std::vector<char> f((std::istreambuf_iterator<char>(in)), {});
            // The header plus the length word of one frame: 20 + 4.
            ASSERT_GE(f.size(), 24u) << v.ext;
            uint32_t frames = u32_at(f, 0), w = u32_at(f, 12), h = u32_at(f, 16);
            EXPECT_GE(frames, 24u);
            EXPECT_EQ(u32_at(f, 4), static_cast<uint32_t>(v.flags));
            EXPECT_EQ(w, 1u << mt.mlogw);
            EXPECT_EQ(h, 1u << mt.mlogh);
            // Every frame decodes to a whole texture.
            size_t at = 20;
            // Steps from frame to frame by the stored lengths: a first frame of 1000 bytes moves
            // at from 20 to 1024. Both bounds are asserted first, since a wrong length would send
            // the next read past the buffer.
            for (uint32_t i = 0; i < frames; ++i) {
                ASSERT_LE(at + 4, f.size());
                uint32_t n = u32_at(f, at);
                ASSERT_LE(at + 4 + n, f.size());
                int raw = 0;
                std::string err = fatal_text([&] {
                    uint8_t* px = zed_decompress(reinterpret_cast<const uint8_t*>(&f[at + 4]),
                                                 static_cast<int>(n), nullptr, 0, &raw, "movie");
                    std::free(px);
                });
                ASSERT_EQ(err, "");
                // Two bytes a pixel in all four variants, so a 64 x 64 picture would decode to
                // 8192 bytes.
                EXPECT_EQ(raw, static_cast<int>(w * h * 2));
                at += 4 + n;
            }
            // The frames must fill the file exactly; bytes left over mean the count or a length is
            // wrong.
            EXPECT_EQ(at, f.size());
        }
        clean_tables();
    }
}

// What is compared of a bone: its name, its number of children and seven rest values, namely
// position, rotation and length. The values are copied, so a print outlives the tree it was taken
// from.
struct bone_print {
    std::string name;
    int nchild;
    float rest[7];
};

// Bones come out in walk order, so comparing two lists index by index checks the order of the
// hierarchy too. nchild counts all children, including those that are not bones.
std::vector<bone_print> skeleton(tree* root) {
    std::vector<bone_print> out;
    walk(root, [&](tree* n) {
        if (!(n->treeflags & Bone)) return;
        out.push_back({n->name,
                       n->nchild,
                       {n->restpos.x, n->restpos.y, n->restpos.z, n->restrot.x, n->restrot.y,
                        n->restrot.z, n->restlen}});
    });
    return out;
}

TEST_F(data_set, the_skater_rig_is_the_same_in_every_scene_that_shows_her) {
    std::string err;
    tree* stand = load("routine", "stand.lws", &err);
    ASSERT_EQ(err, "");
    std::vector<bone_print> ref = skeleton(stand);
    ASSERT_GE(ref.size(), 15u);
    // loconull first, and no camera or light in a move scene.
    EXPECT_STREQ(stand->children[0]->name, "loconull");
    walk(stand, [](tree* n) { EXPECT_FALSE(n->treeflags & (Camera | Light)) << n->name; });
    for (const char* bone : {"hips", "spine", "neck", "head", "leftarm", "righthand", "leftthigh",
                             "rightfoot", "Left Blade", "Right Blade"})
        EXPECT_NE(tree_find(stand, bone), nullptr) << bone;
    // Can be freed before the comparison, as ref holds copies.
    tree_free(stand);
    for (const menu_case& mc : menus) {
        if (mc.state == 15) continue; // the options screen shows no skater
        tree* t = load(mc.folder, mc.scene, &err);
        ASSERT_EQ(err, "");
        std::vector<bone_print> bones = skeleton(t);
        // Must stop here on a difference, because the loop indexes both lists by the length of
        // ref.
        ASSERT_EQ(bones.size(), ref.size()) << mc.scene;
        for (size_t i = 0; i < ref.size(); ++i) {
            EXPECT_EQ(bones[i].name, ref[i].name);
            EXPECT_EQ(bones[i].nchild, ref[i].nchild);
            for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(bones[i].rest[k], ref[i].rest[k]);
        }
        tree_free(t);
    }
}

TEST_F(data_set, body_types_share_surfaces_and_images_and_keep_the_face_small) {
    std::vector<std::pair<std::string, std::string>> ref;
    dir_set("routine");
    for (int n = 2; n <= 5; ++n) {
        std::string file = "skater" + std::to_string(n) + ".lwo";
        SCOPED_TRACE(file);
        // Read with the file reader first, because the test needs the image name of each surface
        // as the file gives it; body_load then supplies the groups and the box.
        lwo_object o{};
        ASSERT_EQ(lwo_read(file.c_str(), &o), 1);
        std::vector<std::pair<std::string, std::string>> surfs;
        for (int i = 0; i < o.nsurfs; ++i)
            surfs.push_back({o.surfs[i].name, o.surfs[i].ctex.image});
        // The names are already held as strings in surfs, so the object's memory can go before the
        // comparison.
        lwo_free(&o);
        // The first file sets the reference for the other three. The comparison covers the order
        // of the surfaces as well as their names and images.
        if (ref.empty()) ref = surfs;
        EXPECT_EQ(surfs, ref);
        int id = body_load(file.c_str());
        ASSERT_GE(id, 0);
        const body& b = bodies[id];
        int head = mat_index(b, "head");
        ASSERT_GE(head, 0);
        for (int g = 0; g < b.ngroup; ++g) {
            // The limit applies to each group drawn with the head material on its own, not to
            // their sum.
            if (b.groups[g].mat == head) {
                EXPECT_LE(b.groups[g].nvert, 100);
            }
        }
        // She is about 45 units tall, standing on y = 0.
        body copy = b;
        body_bounds(&copy);
        EXPECT_NEAR(copy.boxmin.y, 0, 0.01);
        EXPECT_NEAR(copy.boxmax.y, 45, 3);
    }
    EXPECT_EQ(ref.size(), 16u);
}

// A plain test without the fixture: it runs the data builder as a separate program and compares
// files, and touches none of the game's tables.
TEST(data_set_build, two_runs_write_identical_bytes) {
    std::string out = test_temp_dir() + "/again";
    std::vector<std::string> args = {RINKDATA_PATH, out};
    std::vector<char*> argv;
    // posix_spawn wants writable strings and a closing null pointer. The pointers lead into args,
    // so args must not change until the call is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // The path is used as it stands, with no search through PATH. Errors come back as the return
    // value, and 0 means the child was started, not that it succeeded.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // The output is complete only once the child has ended, so nothing may be compared before
    // this. A child killed by a signal fails the check below as well as one with a non-zero exit
    // code.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), out).string();
        // A counterpart that is missing from the build's folder reads as an empty string, so it
        // shows up as a difference for any file with content.
        std::ifstream a(e.path(), std::ios::binary), b(data_dir() + "/" + rel, std::ios::binary);
        std::string sa((std::istreambuf_iterator<char>(a)), {});
        std::string sb((std::istreambuf_iterator<char>(b)), {});
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not the binary
        // contents of both files.
        EXPECT_TRUE(sa == sb) << rel << " differs between two runs";
        ++compared;
    }
    // An empty output folder would otherwise pass with nothing compared.
    EXPECT_GT(compared, 100u);
}

} // namespace
