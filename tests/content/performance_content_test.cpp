// The performance's meter (powerbar/) and the kiss-and-cry (kissncry/) of the stock data set,
// through the game's readers: what the code moves is where the code expects it (the sweet
// spot sized by the meter's own numbers), the buttons of both screens on screen and apart,
// the cards big enough for the digit font, the sub-scenes without cameras and lights, and
// the star with bodies of her own.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "engine/model/body.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/screen.h"
#include "flow/sprites.h"
#include "flow/state.h"
#include "game/performance/performance.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "tests/content/stock_data.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every node where its keys put it at a frame.
void evaluate(tree* root, int frame) {
    walk(root, [frame](tree* n) {
        if (n->nseq > 0 && n->animfn) {
            n->curframe = frame;
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
}

const body* body_of(const tree* t) {
    return t->bodyid >= 0 && t->bodyid < nbodies ? &bodies[t->bodyid] : nullptr;
}

// The body's box as the reader left it, and its corners.
body box_of(const tree* t) {
    body b = bodies[t->bodyid];
    body_bounds(&b);
    return b;
}

struct screen_box {
    std::string name;
    float x0, y0, x1, y1;
};
bool overlap(const screen_box& a, const screen_box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

struct performance_content : ::testing::Test {
    void SetUp() override {
        clean();
        tunables_reset();
        ASSERT_TRUE(fs::exists(data_dir() + "/powerbar/meter.lws"));
        data_root_set(fs::absolute(data_dir()).string().c_str());
        dir_set("config");
        override_load();
        dir_set("");
        message_hooks.fatal = throw_fatal;
        config_apply("config.txt");
    }
    void TearDown() override {
        message_hooks.fatal = nullptr;
        clean();
        override_free();
        tunables_reset();
        dir_set("");
    }
    static void clean() {
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
        lights_release();
        body_unmark();
        body_free_above_mark();
        lws_lights = 1;
    }
    tree* load(const char* folder, const char* file) {
        dir_set(folder);
        tree* t = nullptr;
        try {
            t = lws_load(file);
        } catch (const fatal_error& e) {
            ADD_FAILURE() << folder << "/" << file << ": " << e.caption << ": " << e.text;
        }
        return t;
    }
    // Every button row of a state (and of every state) against the scene: present, on screen
    // at zoom, nearer than the depth buffer allows nowhere, and apart from each other. eye
    // takes a point of the scene to the camera's space.
    void check_buttons(tree* root, int state, float zoom, const std::function<vec(vec)>& eye,
                       const std::set<std::string>& alternates) {
        std::vector<screen_box> boxes;
        for (const button_row& row : buttontable) {
            if (row.state != every_state && row.state != state) continue;
            tree* n = nullptr;
            walk(root, [&](tree* t) {
                if (const body* b = body_of(t); b && !strcasecmp(b->name, row.object)) n = t;
            });
            ASSERT_NE(n, nullptr) << row.object << " is not in the scene";
            body b = box_of(n);
            screen_box s{row.object, 1e9f, 1e9f, -1e9f, -1e9f};
            for (int c = 0; c < 8; ++c) {
                vec p = {c & 1 ? b.boxmax.x : b.boxmin.x, c & 2 ? b.boxmax.y : b.boxmin.y,
                         c & 4 ? b.boxmax.z : b.boxmin.z, 1};
                vec q = eye({n->pos.x + p.x * n->scale.x, n->pos.y + p.y * n->scale.y,
                             n->pos.z + p.z * n->scale.z, 1});
                EXPECT_GT(q.z * zbscale[state], 1.0f) << row.object << " too near";
                float sx = q.x * 0.75f * zoom / q.z, sy = q.y * zoom / q.z;
                s.x0 = std::min(s.x0, sx), s.x1 = std::max(s.x1, sx);
                s.y0 = std::min(s.y0, sy), s.y1 = std::max(s.y1, sy);
            }
            EXPECT_TRUE(s.x0 > -1 && s.x1 < 1 && s.y0 > -1 && s.y1 < 1)
                << row.object << " off screen";
            boxes.push_back(s);
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const screen_box &a = boxes[i], &b = boxes[j];
                if (a.name == b.name || (alternates.count(a.name) && alternates.count(b.name)))
                    continue;
                EXPECT_FALSE(overlap(a, b)) << a.name << " overlaps " << b.name;
            }
    }
};

bool has_camera_or_light(tree* t) {
    bool found = false;
    walk(t, [&](tree* n) { found = found || (n->treeflags & (Camera | Light)); });
    return found;
}

tree* top_level(tree* root, const char* name) {
    for (int i = 0; i < root->nchild; ++i)
        if (!strcasecmp(root->children[i]->name, name)) return root->children[i];
    return nullptr;
}

TEST_F(performance_content, the_meter_scene_holds_what_the_code_moves) {
    tree* meter_scene = load("powerbar", "meter.lws");
    ASSERT_NE(meter_scene, nullptr);
    EXPECT_FALSE(has_camera_or_light(meter_scene)) << "it is loaded under the code's camera";
    evaluate(meter_scene, 0);
    // Needle and sweet spot at the top, so the code's x values are in the scale's units.
    tree* needle = top_level(meter_scene, "needle.lwo");
    tree* sweet = top_level(meter_scene, "sweetspt.lwo");
    tree* bar = top_level(meter_scene, "meterbar.lwo");
    ASSERT_TRUE(needle && sweet && bar);
    body nb = box_of(needle), bb = box_of(bar), sb = box_of(sweet);
    EXPECT_NEAR((nb.boxmin.x + nb.boxmax.x) / 2, 0, 1e-3f) << "the pointer is at x = 0";
    EXPECT_NEAR(bar->pos.x + bb.boxmin.x, meter_backswing, 1e-3f);
    EXPECT_NEAR(bar->pos.x + bb.boxmax.x, meter_end, 1e-3f);
    // The sweet spot, offset and scaled as the meter sets it for a take-off of each
    // difficulty, covers exactly the needle positions that land clean.
    for (int diff : {0, 25, 50, 80, 100}) {
        SCOPED_TRACE(diff);
        std::vector<std::string> words = {"jump.lws", "0",  "-1", "-1",   "part",
                                          "1",        "of", "2",  "diff", std::to_string(diff)};
        std::vector<char*> tok;
        for (std::string& w : words) tok.push_back(w.data());
        catalogue_parse(tok.data(), static_cast<int>(tok.size()));
        program_set_count(0);
        program.entries[0] = {};
        program_set_count(1);
        meter = {};
        meter_reset();
        meter_input in;
        in.frame = 6;
        in.entry = 0;
        meter_update(in);
        const float s = meter.sweetscl;
        const float centre = sweet->pos.x + meter.sweetvel + s * (sb.boxmin.x + sb.boxmax.x) / 2;
        const float half = s * (sb.boxmax.x - sb.boxmin.x) / 2;
        EXPECT_NEAR(centre, meter_rest, 1e-3f);
        EXPECT_NEAR(half, 0.072f * (100 - diff), 2e-3f);
        // The edges agree with the meter's own percent: inside lands clean, and a percent
        // step (0.072) outside no longer does.
        if (diff > 0 && diff < 100) {
            EXPECT_GE(meter_percent(centre + half - 0.01f), diff);
            EXPECT_GE(meter_percent(centre - half + 0.01f), diff);
            EXPECT_LT(meter_percent(centre + half + 0.08f), diff);
            EXPECT_LT(meter_percent(centre - half - 0.08f), diff);
        }
        catalogue_free();
    }
    program_set_count(0);
    meter = {};
    // The buttons: the meter rides 0.64 wide and high under a camera of zoom 5.
    check_buttons(meter_scene, st_performance, 5.0f,
                  [](vec p) {
                      return vec{p.x * 0.64f, p.y * 0.64f, p.z, 1};
                  },
                  {});
    tree_free(meter_scene);
}

TEST_F(performance_content, the_kiss_and_cry_shows_its_buttons_and_has_room_for_its_digits) {
    tree* root = load("kissncry", "kissncry.lws");
    ASSERT_NE(root, nullptr);
    const int introend = screen_introend(st_kissandcry);
    tree* cam = nullptr;
    int lights = 0;
    walk(root, [&](tree* n) {
        if (n->treeflags & Camera) cam = n;
        lights += (n->treeflags & Light) != 0;
    });
    evaluate(root, introend);
    ASSERT_NE(cam, nullptr);
    EXPECT_GT(lights, 0);
    const envelope& e = root->children[0]->chan[0][0];
    EXPECT_LT(e.startframe, introend);
    EXPECT_GT(e.endframe, introend);
    matrix view;
    tree_local_matrix(cam, view);
    matrix_invert(view);
    check_buttons(root, st_kissandcry, cam->zoom,
                  [&](vec p) {
                      vec q;
                      matrix_transform(view, p, q);
                      return q;
                  },
                  {"butbka.lwo", "butbka2.lwo", "butbka3.lwo"});

    // The cards: white backgrounds redrawn with three digits from x = 1 (the total four from
    // x = 10), each glyph as wide as num24.tsp has it; the masks match the digits.
    sprite* digits = nullptr;
    sprite* masks = nullptr;
    int nd = 0, nm = 0;
    {
        dir_scope in("helperobj");
        nd = spriteset_load("num24.tsp", &digits);
        nm = spriteset_load("num24a.tsp", &masks);
    }
    ASSERT_EQ(nd, 11);
    ASSERT_EQ(nm, 11);
    int widest = 0, tallest = 0;
    for (int g = 0; g < 11; ++g) {
        EXPECT_EQ(digits[g].width, masks[g].width) << g;
        EXPECT_EQ(digits[g].height, masks[g].height) << g;
        widest = std::max(widest, digits[g].width);
        tallest = std::max(tallest, digits[g].height);
    }
    spriteset_free(digits, nd);
    spriteset_free(masks, nm);
    std::set<std::string> images;
    auto card = [&](const char* model, const char* material, int x, int count) {
        tree* n = tree_find(root, model);
        ASSERT_NE(n, nullptr) << model;
        const mat* m = tree_mat(n, material);
        int w = 1 << m->mlogw, h = 1 << m->mlogh;
        EXPECT_GE(w, x + count * widest) << model;
        EXPECT_GE(h, 2 + tallest) << model;
        EXPECT_TRUE(images.insert(textures[m->mid].name).second)
            << model << " shares its texture, so the code would draw into another card";
    };
    for (int k = 1; k <= 8; ++k) {
        std::string model = "judge" + std::to_string(k) + ".lwo";
        std::string material = "judge" + std::to_string(k);
        card(model.c_str(), material.c_str(), 1, 3);
    }
    card("ovrallscr.lwo", "ovrallscr", 10, 4);
    tree_free(root);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(performance_content, the_skaters_of_the_kiss_and_cry) {
    EXPECT_EQ(read_file(data_dir() + "/kissncry/altskatr.lws"),
              read_file(data_dir() + "/routine/altskatr.lws"));
    // The player's skater carries the rig of every skater scene; the star none of its names.
    tree* stand = load("routine", "stand.lws");
    tree* player = load("kissncry", "altskatr.lws");
    tree* star = load("kissncry", "altcaly.lws");
    ASSERT_TRUE(stand && player && star);
    EXPECT_FALSE(has_camera_or_light(player));
    EXPECT_FALSE(has_camera_or_light(star));
    auto skeleton = [](tree* t) {
        std::vector<std::string> out;
        walk(t, [&](tree* n) {
            if (n->treeflags & Bone)
                out.push_back(std::string(n->name) + " " + std::to_string(n->nchild) + " " +
                              std::to_string(n->restlen));
        });
        return out;
    };
    EXPECT_EQ(skeleton(player), skeleton(stand));
    for (const char* name : {"skater2.lwo", "skirt.lwo", "bodheadingnull", "loconull"})
        EXPECT_EQ(tree_find(star, name), nullptr) << name;
    // Her surfaces and images are her own: none is shared with the player's costume.
    walk(star, [](tree* n) {
        const body* b = body_of(n);
        if (!b || (n->treeflags & (Bone | Nullobj))) return;
        for (int i = 0; i < b->nmat; ++i)
            EXPECT_EQ(std::strncmp(textures[b->mats[i].mid].name, "caly", 4), 0)
                << b->name << " " << b->matnames[i] << " " << textures[b->mats[i].mid].name;
    });
    tree_free(stand);
    tree_free(player);
    tree_free(star);
}

} // namespace
