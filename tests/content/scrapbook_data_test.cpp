// The scrapbook's album (vscrapbook/) and its book (scrapbook/) in the stock data set, through
// the game's readers: every button on screen and apart at the end of the introduction, the
// page slots 4:3 like the photos, the leaf turning about the spine over the left page, and
// the book's own pages 4:3 colour JPEGs.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/model/jpeg.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "tests/content/stock_data.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set as the fatal hook in SetUp, this turns a reader's fatal message into a C++ exception, which
// the catch around lws_load reports as an ordinary test failure.
void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

// The result can be compared with a face's mat field. Names must match in case too, unlike the
// lookup in node_of, and -1 means the body has no such material.
int mat_index(const body& b, const char* name) {
    for (int i = 0; i < b.nmat; ++i)
        if (!std::strcmp(b.matnames[i], name)) return i;
    return -1;
}

struct screen_box {
    std::string name;
    // The box starts inside out, so the first corner folded in with min and max sets all four
    // sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// Each test gets a freshly loaded scene. File names are given bare, so SetUp sets the data root
// first and then the folder before each read.
struct scrapbook_data : ::testing::Test {
    tree* scene = nullptr;
    void SetUp() override {
        tunables_reset();
        ASSERT_TRUE(fs::exists(data_dir() + "/vscrapbook/vscrapbook.lws"));
        data_root_set(fs::absolute(data_dir()).string().c_str());
        message_hooks.fatal = throw_fatal;
        dir_set("config");
        config_apply("config.txt");
        dir_set("vscrapbook");
        try {
            scene = lws_load("vscrapbook.lws");
        } catch (const fatal_error& e) {
            // This failure does not end SetUp: scene stays null and the test body still runs,
            // which is why each test asserts scene before using it.
            ADD_FAILURE() << e.caption << ": " << e.text;
        }
    }
    // Runs even if SetUp stopped at its assertion, so scene may still be null here.
    void TearDown() override {
        if (scene) tree_free(scene);
        message_hooks.fatal = nullptr;
        lights_release();
        body_unmark();
        body_free_above_mark();
        tunables_reset();
        dir_set("");
    }
    // Every node where its keys put it at a frame, with its local matrix.
    void evaluate(int frame) {
        walk(scene, [frame](tree* n) {
            // Nodes without a sequence or an animation function are passed over and keep the pose
            // the loader gave them.
            if (n->nseq > 0 && n->animfn) {
                n->curframe = frame;
                n->playing = n->stepping = 0;
                n->animfn(n);
            }
        });
    }
    // Matches the body's name, not the node's, ignoring case. The walk does not stop at a hit, so
    // the last match wins; null means none.
    tree* node_of(const char* body_name) {
        tree* found = nullptr;
        walk(scene, [&](tree* t) {
            if (t->bodyid >= 0 && !strcasecmp(bodies[t->bodyid].name, body_name)) found = t;
        });
        return found;
    }
    // The corners of a node's body box in the scene, turned by an extra bank.
    static std::vector<vec> corners(tree* t, float bank = 0) {
        // Both the body and the node are copied, so neither the bounds nor the extra bank, in
        // degrees, leaks into the shared scene.
        body b = bodies[t->bodyid];
        body_bounds(&b);
        tree moved = *t;
        moved.rot.z += bank;
        matrix m;
        tree_local_matrix(&moved, m);
        std::vector<vec> out;
        for (int c = 0; c < 8; ++c) {
            // The three bits of c choose max or min per axis: c = 5 takes max x, min y and max z.
            vec p = {c & 1 ? b.boxmax.x : b.boxmin.x, c & 2 ? b.boxmax.y : b.boxmin.y,
                     c & 4 ? b.boxmax.z : b.boxmin.z, 1};
            vec q;
            matrix_transform(m, p, q);
            out.push_back(q);
        }
        return out;
    }
};

TEST_F(scrapbook_data, the_buttons_are_on_screen_and_apart_at_the_end_of_the_introduction) {
    ASSERT_NE(scene, nullptr);
    const int introend = screen_introend(st_scrapbook);
    // Must come before the camera is read, since its keys may move it during the introduction.
    evaluate(introend);
    tree* cam = nullptr;
    walk(scene, [&](tree* t) {
        if (t->treeflags & Camera) cam = t;
    });
    ASSERT_NE(cam, nullptr);
    matrix view;
    // The node keeps its angles in degrees, while the view matrix is built from radians.
    const vec angles = {cam->rot.x * deg_to_rad, cam->rot.y * deg_to_rad, cam->rot.z * deg_to_rad,
                        0};
    matrix_view(angles, cam->pos, view);
    const float zoom = cam->zoom;
    std::vector<screen_box> boxes;
    for (const button_row& row : buttontable) {
        if (row.state != every_state && row.state != st_scrapbook) continue;
        tree* n = node_of(row.object);
        ASSERT_NE(n, nullptr) << row.object << " is not in the scene";
        screen_box s;
        s.name = row.object;
        for (const vec& p : corners(n)) {
            vec q;
            matrix_transform(view, p, q);
            EXPECT_GT(q.z * zbscale[st_scrapbook], 1.0f) << row.object << " too near";
            // The 0.75 fits x to a 4:3 screen whose edges are at -1 and 1. With zoom 2 and depth
            // 10, a point at x = 4, y = 4 lands at 0.6, 0.8.
            const float sx = q.x * 0.75f * zoom / q.z, sy = q.y * zoom / q.z;
            s.x0 = std::min(s.x0, sx), s.x1 = std::max(s.x1, sx);
            s.y0 = std::min(s.y0, sy), s.y1 = std::max(s.y1, sy);
        }
        EXPECT_TRUE(s.x0 > -1 && s.x1 < 1 && s.y0 > -1 && s.y1 < 1) << row.object << " off screen";
        boxes.push_back(s);
    }
    // Counts the rows for this state plus those for every state, so adding or removing such a row
    // in buttontable means changing this number.
    ASSERT_EQ(boxes.size(), 12u);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const screen_box &a = boxes[i], &b = boxes[j];
            // Boxes that only touch count as apart: x ranges 0.1 to 0.3 and 0.3 to 0.5 pass.
            const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
}

TEST_F(scrapbook_data, the_leaf_turns_about_the_spine_onto_the_left_page) {
    ASSERT_NE(scene, nullptr);
    evaluate(screen_introend(st_scrapbook));
    tree *leaf = node_of("scpbkp1.lwo"), *left = node_of("scpbkp2.lwo"),
         *under = node_of("scpbkp3.lwo");
    ASSERT_TRUE(leaf && left && under);
    float left_top = -1e9f, left_x0 = 1e9f;
    for (const vec& p : corners(left))
        left_top = std::max(left_top, p.y), left_x0 = std::min(left_x0, p.x);
    for (const vec& p : corners(under)) EXPECT_LT(p.y, leaf->pos.y) << "under the leaf";
    // Flat, the leaf lies right of the spine; turned by the code's 177 degrees it lies over the
    // left page, above it, no further out than the left page reaches.
    EXPECT_NEAR(leaf->pos.x, 0, 1e-4);
    for (const vec& p : corners(leaf)) EXPECT_GT(p.x, 0);
    // At 177 degrees the leaf stops 3 short of flat: a point 10 out from the spine ends about 9.99
    // out on the other side, shifted about 0.52 in height.
    for (const vec& p : corners(leaf, 177)) {
        EXPECT_LT(p.x, 0);
        EXPECT_GT(p.x, left_x0 - 0.5f);
        EXPECT_GT(p.y, left_top) << "the turned leaf sinks into the left page";
    }
}

TEST_F(scrapbook_data, the_page_slots_and_the_books_own_pages_are_four_by_three) {
    ASSERT_NE(scene, nullptr);
    struct slot {
        const char* object;
        const char* material;
    } slots[] = {{"scpbkp2.lwo", "scpbk page4"},
                 {"scpbkp1.lwo", "scpbk page1"},
                 {"scpbkp1.lwo", "scpbk page2"},
                 {"scpbkp3.lwo", "scpbk page5"}};
    for (const slot& s : slots) {
        SCOPED_TRACE(std::string(s.object) + " " + s.material);
        tree* n = node_of(s.object);
        ASSERT_NE(n, nullptr);
        const body& b = bodies[n->bodyid];
        const int m = mat_index(b, s.material);
        ASSERT_GE(m, 0);
        // Extents are taken in the model's own x and z, over the faces of this material only. If
        // no face uses it, both differences are -2e9, their ratio is 1, and the 4:3 check still
        // fails.
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (int f = 0; f < b.nface; ++f) {
            if (b.faces[f].mat != m) continue;
            for (int i : {b.faces[f].i0, b.faces[f].i1, b.faces[f].i2}) {
                const vec& p = b.verts[0][i];
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
            }
        }
        EXPECT_NEAR((x1 - x0) / (z1 - z0), 4.0f / 3.0f, 0.01f);
    }

    dir_set("scrapbook");
    token_list book = token_list_read("book1.scr");
    ASSERT_GE(book.count, 2) << "the two pages the game never deletes";
    for (int i = 0; i < book.count; ++i) {
        SCOPED_TRACE(book.tokens[i]);
        // Only the first three letters count, so a name such as "scn01" would fail.
        for (const char* prefix : {"ska", "cos", "awa", "kis", "scn"})
            EXPECT_NE(std::strncmp(book.tokens[i], prefix, 3), 0) << "a prefix the game numbers";
        int w = 0, h = 0;
        std::uint8_t* rgb = jpeg_read(book.tokens[i], 0, &w, &h);
        ASSERT_NE(rgb, nullptr);
        // Cross-multiplied to keep the test exact in integers: 640 x 480 gives 1920 on both sides.
        EXPECT_EQ(w * 3, h * 4);
        // Not a blank: the reader gives zeros for a picture it cannot take.
        long sum = 0;
        for (int k = 0; k < w * h * 3; ++k) sum += rgb[k];
        // The mean runs over all three channels and is cut to a whole number, so it must reach 41;
        // for 640 x 480 that is a sum of 37,785,600.
        EXPECT_GT(sum / (w * h * 3), 40);
        // The caller owns the pixels jpeg_read returns, so they are released once per page.
        std::free(rgb);
    }
}

} // namespace
