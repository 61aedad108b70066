// The competition screens' data as the build wrote it: the four introduction scenes (their
// buttons on screen at the end of the introduction, the board's six plates large enough to
// read and wide enough for every rival's name in the stock font, one pixel layout and their
// own images, one texture movie) and the awards (a camera and buttons that hold still over
// the loop, six award skaters of their own with no camera, light or skater name, whose
// motion closes the loop).
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/model/lwo.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/sprites.h"
#include "game/competition/ladder.h"
#include "tests/content/stock_data.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns a fatal message into an exception, so control comes back to fatal_text instead of going on
// in the code that raised it.
void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

// Runs fn and returns "" when it ends normally, or "caption: text" when it raised a fatal error.
// The hook is set to null afterwards, not to its former value, so calls must not be nested.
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

// Gives null for a node without a body, which is how the walks below pass over such nodes. The
// pointer leads into the shared bodies table, so it must not be kept past clean().
const body* body_of(const tree* t) {
    return t->bodyid >= 0 && t->bodyid < nbodies ? &bodies[t->bodyid] : nullptr;
}

// Poses the tree at one frame: each node with a sequence and an animfn gets the frame and is run
// once. Other nodes keep the place they were loaded with. The pos and rot values read later belong
// to this frame until the next call.
void evaluate(tree* t, int frame) {
    walk(t, [frame](tree* n) {
        if (n->nseq > 0 && n->animfn) {
            n->curframe = frame;
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
}

// A node's place in its scene: the positions of its parents added up (the competition
// scenes turn nothing that carries a plate or a button).
vec scene_pos(const tree* n) {
    vec p = {0, 0, 0, 0};
    for (; n; n = n->parent) p = p + n->pos;
    return p;
}

// The scene root, lights and bodies are globals shared by all tests, so the fixture clears them
// both before and after each one. SetUp then selects the data set and loads the overrides and the
// three configuration files, which the scene loads below build on.
struct CompetitionData : testing::Test {
    void SetUp() override {
        clean();
        tunables_reset();
        ASSERT_TRUE(fs::exists(data_dir() + "/config/setup.txt"));
        data_root_set(fs::absolute(data_dir()).string().c_str());
        dir_set("config");
        override_load();
        dir_set("");
        // Each file is applied under fatal_text, so one that raises a fatal error fails the set-up
        // and shows its message.
        for (const char* f : {"config.txt", "config2.txt", "config3.txt"})
            ASSERT_EQ(fatal_text([f] { config_apply(f); }), "") << f;
    }
    void TearDown() override {
        clean();
        tunables_reset();
        dir_set("");
    }
    // May be called repeatedly: scene_root is set to null once its tree is freed, so a second call
    // does not free it again. Code that goes on loading scenes afterwards must select config and
    // call override_load again, as the loops below do.
    static void clean() {
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
        lights_release();
        body_unmark();
        body_free_above_mark();
        lws_lights = 1;
    }
    // If lws_load raises a fatal error, the assignment never happens and null is returned with a
    // failure recorded, so callers assert on the result. The directory stays at the scene's
    // folder.
    tree* load(const std::string& folder, const std::string& file) {
        tree* t = nullptr;
        dir_set(folder.c_str());
        std::string err = fatal_text([&] { t = lws_load(file.c_str()); });
        EXPECT_EQ(err, "") << folder << "/" << file;
        return t;
    }
    // Keyed by body name: when several nodes show the same body, the last one walked is kept. The
    // map says whether a body is present, not how often.
    std::map<std::string, tree*> by_body(tree* root) {
        std::map<std::string, tree*> m;
        walk(root, [&](tree* n) {
            if (const body* b = body_of(n)) m[b->name] = n;
        });
        return m;
    }
    tree* camera_of(tree* root) {
        tree* cam = nullptr;
        walk(root, [&](tree* n) {
            if (n->treeflags & Camera) cam = n;
        });
        return cam;
    }
};

// A node's body box as it shows on a 640 x 480 screen from the camera (looking straight
// ahead, as every competition camera does at the end of its introduction).
struct screen_box {
    // Edges are in pixels with y growing downwards, so y0 is the top. The depth is that of the
    // corner nearest to the camera.
    float x0, y0, x1, y1, depth;
};
screen_box project(tree* n, const tree* cam, float zoom) {
    // The bounds are worked out on a local copy, so the box fields of the loaded body stay as they
    // were.
    body b = bodies[n->bodyid];
    body_bounds(&b);
    const vec p = scene_pos(n), c = scene_pos(cam);
    // The box starts inside out, so the first corner replaces every limit.
    screen_box s = {1e9f, 1e9f, -1e9f, -1e9f, 1e9f};
    // The three bits of k pick the larger or smaller limit on x, y and z, which visits all eight
    // corners. For k = 5 that is the largest x, the smallest y and the largest z.
    for (int k = 0; k < 8; ++k) {
        const float x = p.x + (k & 1 ? b.boxmax.x : b.boxmin.x) - c.x;
        const float y = p.y + (k & 2 ? b.boxmax.y : b.boxmin.y) - c.y;
        const float z = p.z + (k & 4 ? b.boxmax.z : b.boxmin.z) - c.z;
        // The factor 0.75 brings the horizontal scale from 320 to 240, the same as the vertical
        // one. At zoom 1, a point one unit right, one up and two ahead lands at x 440, y 120. This
        // holds only for z above zero, so callers must look at the depth too.
        const float sx = 320 + 320 * x * 0.75f * zoom / z, sy = 240 - 240 * y * zoom / z;
        s.x0 = std::min(s.x0, sx), s.x1 = std::max(s.x1, sx);
        s.y0 = std::min(s.y0, sy), s.y1 = std::max(s.y1, sy);
        s.depth = std::min(s.depth, z);
    }
    return s;
}

// Checks the button table's rows for this state and those for every state. The nodes must already
// be posed at the frame in question. A name in absent must be missing from the scene, and its row
// is not measured.
void expect_buttons_on_screen(const std::map<std::string, tree*>& nodes, const tree* cam,
                              float zoom, int state, const std::set<std::string>& absent) {
    std::vector<std::pair<std::string, screen_box>> boxes;
    for (const button_row& row : buttontable) {
        if (row.state != every_state && row.state != state) continue;
        auto it = nodes.find(row.object);
        if (absent.count(row.object)) {
            EXPECT_EQ(it, nodes.end()) << row.object << " is left out of this scene";
            continue;
        }
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_NE(it, nodes.end()) << row.object << " is not in the scene";
        const screen_box s = project(it->second, cam, zoom);
        // The limit applies to the scaled depth: a corner at depth 4 passes with a scale of 0.5,
        // giving 2, and fails with 0.2, giving 0.8. The state is used as an index here, so it has
        // to be a real one and not every_state.
        EXPECT_GT(s.depth * zbscale[state], 1.0f) << row.object << " too near";
        EXPECT_TRUE(s.x0 >= 0 && s.x1 <= 640 && s.y0 >= 0 && s.y1 <= 480)
            << row.object << " off screen";
        boxes.push_back({row.object, s});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const screen_box &a = boxes[i].second, &b = boxes[j].second;
            // Each pair is compared once. The comparisons are strict, so boxes that only touch do
            // not overlap: one from 100 to 200 and one from 200 to 300 may stand side by side.
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << boxes[i].first << " overlaps " << boxes[j].first;
        }
}

// The texel columns and rows of its texture a plate's face shows (planar on z).
struct texel_span {
    // The spans are in texels, with v counted from the top row down. The texture size stays 0 if
    // the loaded body has no material of the wanted name.
    float u0, u1, v0, v1;
    int tw, th;
};
// Combines two sources: the object file gives the face's corners and the projection's centre and
// size, and the loaded body gives the texture's size in texels. Both are read from the folder
// selected here.
texel_span face_span(const std::string& folder, const std::string& object, const char* material) {
    dir_set(folder.c_str());
    lwo_object o{};
    texel_span t = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(lwo_read(object.c_str(), &o), 1) << object;
    int surf = -1;
    for (int i = 0; i < o.nsurfs; ++i)
        if (!std::strcmp(o.surfs[i].name, material)) surf = i;
    EXPECT_GE(surf, 0) << object << " has no " << material;
    if (surf < 0) return t;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int p = 0; p < o.npolys; ++p) {
        // The fourth entry of a polygon is its surface index; the first three are point indices.
        if (o.polys[p][3] != surf) continue;
        for (int k = 0; k < 3; ++k) {
            const vec& v = o.points[o.polys[p][k]];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
    }
    // Refers into o, so lwo_free has to wait until the spans are computed.
    const lwo_tex& tex = o.surfs[surf].ctex;
    const int id = body_load(object.c_str());
    const body& b = bodies[id];
    // The body stores the texture's sides as powers of two: an mlogw of 7 means 128 texels.
    for (int i = 0; i < b.nmat; ++i)
        if (!std::strcmp(b.matnames[i], material))
            t.tw = 1 << b.mats[i].mlogw, t.th = 1 << b.mats[i].mlogh;
    // With centre 0, size 4 and 128 texels, a face from x -1 to 1 covers columns 32 to 96.
    t.u0 = (0.5f + (x0 - tex.centre[0]) / tex.size[0]) * t.tw;
    t.u1 = (0.5f + (x1 - tex.centre[0]) / tex.size[0]) * t.tw;
    // Rows run down while y runs up, so the face's top edge y1 gives the first row. With centre 0,
    // size 4 and 64 texels, y from -1 to 1 covers rows 16 to 48.
    t.v0 = (0.5f - (y1 - tex.centre[1]) / tex.size[1]) * t.th;
    t.v1 = (0.5f - (y0 - tex.centre[1]) / tex.size[1]) * t.th;
    lwo_free(&o);
    return t;
}

// Adds up glyph widths and skips characters the font has no glyph for. The casts keep bytes above
// 127 from becoming negative indices where char is signed.
int text_width(const sprite* font, int n, const char* text) {
    int w = 0;
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < n) w += font[static_cast<unsigned char>(*c)].width;
    return w;
}

TEST_F(CompetitionData, IntroductionScenesHoldTheirButtonsOnScreenWithOneTextureMovie) {
    for (const competition_round& r : competition_rounds) {
        SCOPED_TRACE(r.dir);
        tree* root = load(r.dir, r.scene);
        ASSERT_NE(root, nullptr);
        const int introend = screen_introend(r.state);
        // The scene's frame range is read from the first key envelope of the root's first child.
        // The end of the introduction must lie strictly inside it.
        const envelope& e = root->children[0]->chan[0][0];
        EXPECT_LT(e.startframe, introend);
        EXPECT_GT(e.endframe, introend);
        evaluate(root, introend);
        tree* cam = camera_of(root);
        ASSERT_NE(cam, nullptr);
        // project() ignores the camera's rotation, so its results mean something only if the
        // camera looks straight ahead at this frame.
        EXPECT_NEAR(cam->rot.x, 0, 1e-3);
        EXPECT_NEAR(cam->rot.y, 0, 1e-3);
        EXPECT_GT(ndirlights, 0) << "the scene's lights";
        int movies = 0;
        std::map<std::string, tree*> nodes = by_body(root);
        // Goes through the map rather than the tree, so a body shown by several nodes is counted
        // once.
        for (const auto& [name, n] : nodes)
            for (int i = 0; i < bodies[n->bodyid].nmat; ++i)
                movies += bodies[n->bodyid].mats[i].nseq > 1;
        EXPECT_EQ(movies, 1);
        ASSERT_TRUE(nodes.count("glamseq.lwo"));
        // The start button (a new draw) stands only on the nationals' screen: elsewhere it would
        // jump the ladder to the nationals.
        std::set<std::string> absent;
        if (r.state != st_nationals) absent.insert("butstart.lwo");
        expect_buttons_on_screen(nodes, cam, cam->zoom, r.state, absent);
        // The nodes map points into this tree and must not be used from here on. The bodies and
        // lights go next and the overrides are loaded again, so the next round starts like the
        // first.
        tree_free(root);
        clean();
        dir_set("config");
        override_load();
    }
}

TEST_F(CompetitionData, BoardPlatesAreLargeEnoughToReadAndEveryNameFitsItsPlate) {
    sprite* font = nullptr;
    dir_set("helperobj");
    const int nglyphs = spriteset_load("ten24.tsp", &font);
    // The loops below index the font by character code up to 'Z', so it needs more glyphs than
    // that code.
    ASSERT_GT(nglyphs, 'Z');
    int glyph_height = 0;
    for (int c = 'A'; c <= 'Z'; ++c) glyph_height = std::max(glyph_height, font[c].height);
    int widest_score = 0;
    // Measures all 90 scores from 40.0 to 48.9, because the widest depends on the width of each
    // digit.
    for (int m = 40; m <= 48; ++m)
        for (int t = 0; t <= 9; ++t) {
            const std::string s = std::to_string(m) + "." + std::to_string(t);
            widest_score = std::max(widest_score, text_width(font, nglyphs, s.c_str()));
        }
    for (int ri = 0; ri < round_count; ++ri) {
        const competition_round& r = competition_rounds[ri];
        SCOPED_TRACE(r.dir);
        int widest_name = 0;
        for (int k = 0; k < r.rostersize; ++k)
            widest_name = std::max(widest_name, text_width(font, nglyphs, r.roster[k]));
        tree* root = load(r.dir, r.scene);
        ASSERT_NE(root, nullptr);
        evaluate(root, screen_introend(r.state));
        tree* cam = camera_of(root);
        std::map<std::string, tree*> nodes = by_body(root);
        // Both sets gather over the whole round: the image names must all differ between plates,
        // while the layouts must come down to a single value.
        std::set<std::string> images;
        std::set<int> layouts;
        for (const board_row& row : board_rows) {
            for (int side = 0; side < 2; ++side) {
                const std::string object = side ? row.score_object : row.name_object;
                const char* material = side ? row.score_material : row.name_material;
                SCOPED_TRACE(object);
                ASSERT_TRUE(nodes.count(object));
                tree* n = nodes[object];
                const body& b = bodies[n->bodyid];
                // Only the masked flag bits are compared, so plates may differ in their other
                // flags.
                for (int i = 0; i < b.nmat; ++i)
                    if (!std::strcmp(b.matnames[i], material))
                        layouts.insert(b.mats[i].mhflags & (0x100 | 0x200 | 0x400));
                const texel_span t = face_span(r.dir, object, material);
                // The text's rows are inside the face, its columns from where the game
                // starts it to the widest name (or score) of the round.
                const int x = side ? board_score_x : board_name_x;
                EXPECT_LE(t.v0, board_text_y);
                EXPECT_GE(t.v1, board_text_y + glyph_height);
                EXPECT_LE(t.u0, x);
                // Asks for two texels to spare to the right of the widest text.
                EXPECT_GE(t.u1, x + (side ? widest_score : widest_name) + 2)
                    << "the widest text runs off the plate";
                // On screen every texel takes at least two pixels each way.
                const screen_box s = project(n, cam, cam->zoom);
                // The limit sits just under 2 to leave room for rounding: a face 64 texels wide
                // must cover at least 124.8 pixels.
                EXPECT_GE((s.x1 - s.x0) / (t.u1 - t.u0), 1.95f);
                EXPECT_GE((s.y1 - s.y0) / (t.v1 - t.v0), 1.95f);
                EXPECT_TRUE(s.x0 >= 0 && s.x1 <= 640 && s.y0 >= 0 && s.y1 <= 480);
                // Its own image, written into by the game: no other surface of the scene uses it.
                lwo_object o{};
                dir_set(r.dir);
                ASSERT_EQ(lwo_read(object.c_str(), &o), 1);
                for (int i = 0; i < o.nsurfs; ++i)
                    if (!std::strcmp(o.surfs[i].name, material)) {
                        // The insertion reports false if an earlier plate of this round already
                        // uses the image.
                        EXPECT_TRUE(images.insert(o.surfs[i].ctex.image).second)
                            << o.surfs[i].ctex.image;
                        EXPECT_STREQ(o.surfs[i].ttex.image, "") << "no transparency image";
                    }
                lwo_free(&o);
            }
        }
        EXPECT_EQ(layouts.size(), 1u) << "the six plates share one pixel layout";
        for (const auto& [name, n] : nodes) {
            // rfind with position 0 tests for a prefix. The plates are passed over because they
            // would match their own images.
            if (name.rfind("butnambr", 0) == 0 || name.rfind("butscrbr", 0) == 0) continue;
            lwo_object o{};
            dir_set(r.dir);
            if (lwo_read(name.c_str(), &o) != 1) continue; // the skater's own, from routine/
            for (int i = 0; i < o.nsurfs; ++i)
                EXPECT_FALSE(images.count(o.surfs[i].ctex.image))
                    << name << " shares a plate's image";
            lwo_free(&o);
        }
        tree_free(root);
        clean();
        dir_set("config");
        override_load();
    }
    // The font serves all the rounds, so it is released only after the last.
    spriteset_free(font, nglyphs);
}

TEST_F(CompetitionData, TheAwardsCameraAndButtonsHoldStillOverTheLoop) {
    tree* root = load("awards", "awards.lws");
    ASSERT_NE(root, nullptr);
    const int introend = screen_introend(st_awards);
    int first = 0, last = 0;
    walk(root, [&](tree* n) {
        if (n->nseq > 0 && !first) first = n->chan[0][0].startframe, last = n->chan[0][0].endframe;
    });
    EXPECT_LT(first, introend);
    EXPECT_GT(last, introend);
    tree* cam = camera_of(root);
    ASSERT_NE(cam, nullptr);
    std::map<std::string, tree*> nodes = by_body(root);
    // The whole scene loops from its first frame to introend: what flew in would fly in again.
    std::vector<tree*> still = {cam};
    for (const button_row& row : buttontable)
        if (row.state == st_awards || row.state == every_state) {
            // Checked before the lookup, since operator[] would add a null node for a missing
            // name.
            ASSERT_TRUE(nodes.count(row.object)) << row.object;
            still.push_back(nodes[row.object]);
        }
    std::vector<vec> at_first;
    // The first pass records the positions and later passes compare with them. Both lists keep the
    // same order, so index i means the same node in each.
    for (int f = first; f <= introend; f += 5) {
        evaluate(root, f);
        for (size_t i = 0; i < still.size(); ++i) {
            if (f == first) at_first.push_back(still[i]->pos);
            EXPECT_NEAR(still[i]->pos.x, at_first[i].x, 1e-3) << still[i]->name << " at " << f;
            EXPECT_NEAR(still[i]->pos.y, at_first[i].y, 1e-3) << still[i]->name << " at " << f;
            EXPECT_NEAR(still[i]->pos.z, at_first[i].z, 1e-3) << still[i]->name << " at " << f;
        }
    }
    // The steps of 5 can stop short of introend: from frame 1 to 60 the last one is 56. The scene
    // is therefore posed once more at the exact frame before the buttons are measured.
    evaluate(root, introend);
    expect_buttons_on_screen(nodes, cam, cam->zoom, st_awards, {});
    // The podium's places stand apart, first the highest.
    float heights[rival_count];
    for (int k = 0; k < rival_count; ++k) {
        tree* n = tree_find(root, podium_nulls[k]);
        ASSERT_NE(n, nullptr) << podium_nulls[k];
        // Taken in scene coordinates, so places hanging from different parents can still be
        // compared.
        heights[k] = scene_pos(n).y;
    }
    EXPECT_GT(heights[0], heights[1]);
    EXPECT_GT(heights[1], heights[2]);
    tree_free(root);
}

TEST_F(CompetitionData, AwardSkatersAreTheirOwnAndTheirMotionClosesTheLoop) {
    const int introend = screen_introend(st_awards);
    // The player's skater's images: an award skater never shows them.
    std::set<std::string> star_images;
    dir_set("routine");
    for (const char* object : {"skater2.lwo", "skirt.lwo"}) {
        lwo_object o{};
        ASSERT_EQ(lwo_read(object, &o), 1);
        for (int i = 0; i < o.nsurfs; ++i) star_images.insert(o.surfs[i].ctex.image);
        lwo_free(&o);
    }
    // Kept across all the award scenes. It holds copies of the names, so it stays valid after
    // clean() frees the bodies.
    std::set<std::string> body_names;
    for (int n = 1; n <= award_scene_count; ++n) {
        const std::string scene = "awalts" + std::to_string(n) + ".lws";
        SCOPED_TRACE(scene);
        const int lights_before = ndirlights;
        tree* root = load("awards", scene);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(ndirlights, lights_before) << "no lights";
        int first = 0;
        std::vector<tree*> keyed;
        // A failed assertion in this function ends the check of the current node only; the walk
        // itself goes on.
        walk(root, [&](tree* t) {
            EXPECT_FALSE(t->treeflags & (Camera | Light)) << t->name;
            // The comparison ignores case, so a name that differs from a taken one only in
            // capitals fails too.
            for (const char* taken :
                 {"loconull", "pitch null", "bodheadingnull", "skater2.lwo", "skirt.lwo"})
                EXPECT_STRCASENE(t->name, taken);
            const body* b = body_of(t);
            if (b && !(t->treeflags & (Bone | Nullobj))) {
                EXPECT_TRUE(body_names.insert(b->name).second) << b->name << " in two scenes";
                lwo_object o{};
                ASSERT_EQ(lwo_read(b->name, &o), 1);
                for (int i = 0; i < o.nsurfs; ++i)
                    EXPECT_FALSE(star_images.count(o.surfs[i].ctex.image)) << o.surfs[i].ctex.image;
                lwo_free(&o);
            }
            if (t->nseq > 0) {
                keyed.push_back(t);
                if (!first) first = t->chan[0][0].startframe;
            }
        });
        EXPECT_GT(keyed.size(), 15u) << "her body and bones move";
        EXPECT_LT(first, introend);
        // The awards screen loops its range: the pose at introend is the pose at the start.
        evaluate(root, first);
        // Copies the rotations, because the next evaluate overwrites them in the nodes. Only
        // rotations are compared; positions may differ between the two ends.
        std::vector<vec> start;
        for (tree* t : keyed) start.push_back(t->rot);
        evaluate(root, introend);
        for (size_t i = 0; i < keyed.size(); ++i) {
            EXPECT_NEAR(keyed[i]->rot.x, start[i].x, 1e-2) << keyed[i]->name;
            EXPECT_NEAR(keyed[i]->rot.y, start[i].y, 1e-2) << keyed[i]->name;
            EXPECT_NEAR(keyed[i]->rot.z, start[i].z, 1e-2) << keyed[i]->name;
        }
        tree_free(root);
        clean();
        dir_set("config");
        override_load();
    }
}

} // namespace
