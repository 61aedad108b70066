// The move catalogue of the stock data set (build/data/routine): the records of lwsfiles.txt
// and catagories.txt, every move scene through the game's own scene reader and key merging,
// take-offs and their landings, jumps in the air, spins on the spot, and the star's routine
// played through the engine's root motion on the rink.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables.h"
#include "app/tunables/performance.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "engine/model/body.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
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

// Runs fn with the fatal hook replaced by one that throws, so a fatal error leaves fn at once and
// comes back as "caption: text". An empty result means fn ran to its end, which is why callers
// compare with "".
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

// A record of lwsfiles.txt, read by the grammar of the catalogue: four tokens, then the
// optional clauses part, alt, diff and variety, in that order.
struct record {
    std::string scene;
    int slot = 0, editor_sound = 0, start_sound = 0;
    // Zero-based, one less than the number in the file: part 1 with 2 parts is stored as 0 and 2,
    // a take-off, and part 2 as 1 and 2, a landing. A record without the clause keeps parts at 1
    // and is neither.
    int part = 0, parts = 1;
    std::vector<std::string> alts;
    int diff = 50, variety = 1;
    bool takeoff() const { return parts >= 2 && part == 0; }
    bool landing() const { return parts >= 2 && part > 0; }
};

// Walks the tokens with one index that the clauses move forward. Since the clauses are tried once
// each in a fixed order, one out of order is not recognised and its word is read as the scene name
// of the next record.
std::vector<record> parse_catalogue(const token_list& t) {
    std::vector<record> out;
    int i = 0;
    // Looks at the current token without consuming it, and is false at the end of the list, so an
    // optional clause can be tested after the last token.
    auto is = [&](const char* word) { return i < t.count && !std::strcmp(t.tokens[i], word); };
    while (i + 4 <= t.count) {
        record r;
        // Copied into a string, as the alternates are below, so the records stay valid after the
        // token list is gone.
        r.scene = t.tokens[i];
        r.slot = std::atoi(t.tokens[i + 1]);
        r.editor_sound = std::atoi(t.tokens[i + 2]);
        r.start_sound = std::atoi(t.tokens[i + 3]);
        i += 4;
        if (is("part") && i + 4 <= t.count) {
            r.part = std::atoi(t.tokens[i + 1]) - 1;
            r.parts = std::atoi(t.tokens[i + 3]);
            i += 4;
        }
        if (is("alt") && i + 1 < t.count) {
            int k = std::atoi(t.tokens[i + 1]);
            i += 2;
            // The clause gives a count and then that many names; the second test ends the list
            // early when the tokens run out.
            for (int n = 0; n < k && i < t.count; ++n) r.alts.push_back(t.tokens[i++]);
        }
        if (is("diff") && i + 1 < t.count) r.diff = std::atoi(t.tokens[i + 1]), i += 2;
        if (is("variety") && i + 1 < t.count) r.variety = std::atoi(t.tokens[i + 1]), i += 2;
        out.push_back(r);
    }
    // The loop stops when fewer than four tokens remain, so one to three stray tokens at the end
    // show up here.
    EXPECT_EQ(i, t.count) << "tokens left after the last record";
    return out;
}

struct category {
    std::string button;
    int first_slot;
};

// Every node of a scene's tree evaluated at a frame of its (only) sequence.
void evaluate(tree* root, int frame) {
    walk(root, [frame](tree* n) {
        // Nodes without a sequence or an animation function keep the pose they have. The evaluated
        // pose is left in the nodes, so positions and heights must be read before the next
        // evaluate of the same tree.
        if (n->nseq > 0 && n->animfn) {
            n->curframe = frame;
            n->playing = n->stepping = 0;
            n->animfn(n);
        }
    });
}

// Read from the X travel of the first child, loconull, in sequence 0. The frame is inclusive: a
// scene ending at frame 69 has 70 frames.
int last_frame(tree* root) {
    return root->children[0]->chan[POSX][0].endframe;
}

// Height above the ice of a point of a node (its origin by default), in the scene's units.
float height_of(tree* node, vec at = {0, 0, 0, 1}) {
    return tree_world_point(node, at).y;
}

// Brings an angle into the range from -180 up to but not including 180. For 190, floor(370 / 360)
// is 1 and the result is -170; 180 itself becomes -180.
float wrap180(float a) {
    return a - 360.0f * std::floor((a + 180.0f) / 360.0f);
}

// The data set's catalogue and every move scene, read for each test.
struct catalogue_data {
    std::vector<record> records;
    std::vector<category> categories;
    // One tree for each scene name, however many records use it. The fixture owns them and frees
    // them in TearDown; tests must not free what scene() returns.
    std::map<std::string, tree*> scenes;
};

// Resets the state that outlives a single test: the scene root, lights, bodies and the light
// switch of the scene reader. It runs before and after each test, and nulls scene_root so that a
// second call does not free the tree twice.
void clean_tables() {
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    lights_release();
    body_unmark();
    body_free_above_mark();
    lws_lights = 1;
}

class moves : public ::testing::Test {
protected:
    catalogue_data data;
    catalogue_data* cat = &data;

    // The order matters: file names are given without a path, so each dir_set comes before the
    // reads that depend on it, and the tunables are reset before the configuration is applied over
    // them. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        clean_tables();
        tunables_reset();
        ASSERT_TRUE(fs::exists(data_dir() + "/routine/lwsfiles.txt")) << data_dir();
        data_root_set(fs::absolute(data_dir()).string().c_str());
        ASSERT_EQ(fatal_text([this] {
                      dir_set("config");
                      override_load();
                      config_apply("config.txt");
                      dir_set("routine");
                      token_list t = token_list_read("lwsfiles.txt");
                      data.records = parse_catalogue(t);
                      std::ifstream in(data_dir() + "/routine/catagories.txt");
                      category c;
                      while (in >> c.button >> c.first_slot) data.categories.push_back(c);
                      // A scene that was already read is skipped; loading it again would overwrite
                      // the only pointer to the earlier tree.
                      for (const record& r : data.records)
                          if (!data.scenes.count(r.scene))
                              data.scenes[r.scene] = lws_load(r.scene.c_str());
                  }),
                  "");
    }
    void TearDown() override {
        for (auto& [name, t] : data.scenes) tree_free(t);
        clean_tables();
        tunables_reset();
        dir_set("");
    }

    tree* scene(const std::string& name) const {
        auto it = data.scenes.find(name);
        return it == data.scenes.end() ? nullptr : it->second;
    }
    const record* find(const std::string& name) const {
        for (const record& r : data.records)
            if (r.scene == name) return &r;
        return nullptr;
    }
    // The category of a slot: the last category starting at or before it (1-based).
    int category_of(int slot) const {
        // With first slots 0, 10 and 20, slot 12 passes the test for the first two and gives 2.
        // The last match wins, so the first slots must rise, which the category test checks; a
        // slot before the first category gives 0.
        int c = 0;
        for (size_t i = 0; i < data.categories.size(); ++i)
            if (data.categories[i].first_slot <= slot) c = static_cast<int>(i) + 1;
        return c;
    }
};

// ---- the catalogue files ------------------------------------------------------------

TEST_F(moves, the_catalogue_has_its_counts_and_every_category) {
    const std::vector<record>& rs = cat->records;
    EXPECT_LE(rs.size(), 100u) << "the merged skater tree holds 100 sequences";
    int moves_count = 0;
    // Only records that are not landings are counted, because a landing shares its take-off's slot
    // and would count the jump again. A category with no moves reads as 0 from the map and so
    // fails its minimum.
    std::map<int, int> per_category;
    for (const record& r : rs)
        if (!r.landing()) ++moves_count, ++per_category[category_of(r.slot)];
    EXPECT_GE(moves_count, 60);
    // clang-format off
    struct minimum { int category; int count; const char* what; };
    constexpr minimum minimums[] = {
        {1, 1, "opening moves"}, {2, 1, "connecting moves"}, {3, 6, "edge jumps"},
        {4, 6, "toe jumps"},     {5, 3, "split jumps"},      {6, 8, "spins"},
        {7, 5, "spirals"},       {8, 1, "combination moves"}, {9, 1, "final poses"},
    };
    // clang-format on
    for (const minimum& m : minimums) EXPECT_GE(per_category[m.category], m.count) << m.what;
}

TEST_F(moves, categories_are_the_editor_buttons_with_their_moves_in_consecutive_slots) {
    ASSERT_EQ(cat->categories.size(), 9u);
    std::set<std::string> names;
    for (const category& c : cat->categories) names.insert(c.button);
    EXPECT_EQ(names.size(), 9u);
    // The editor's category buttons are picked out of the full button table by their state, click
    // handler, name prefix and target. The object pointer is tested first because the prefix
    // comparison reads through it.
    std::set<std::string> editor_buttons;
    for (const button_row& b : buttontable)
        if (b.object && b.state == st_createroutine && b.onclick == bh_createroutine_click &&
            !std::strncmp(b.object, "but_", 4) && b.target == 0)
            editor_buttons.insert(b.object);
    // Starting at -1 allows the first category to begin at slot 0, while each later one must begin
    // strictly higher.
    int previous = -1;
    for (const category& c : cat->categories) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(editor_buttons.count(c.button)) << "not a routine editor button";
        EXPECT_GT(c.first_slot, previous);
        EXPECT_LT(c.first_slot, numslots);
        previous = c.first_slot;
    }
    // Slots: the moves of a category fill slots from its first slot on, one each; the
    // variety is the category's number.
    std::map<int, int> next;
    // Holds the slot each category expects next. With a first slot of 10, its moves must appear in
    // the file as 10, 11, 12, so both a gap and a change of order fail.
    for (size_t i = 0; i < cat->categories.size(); ++i)
        next[static_cast<int>(i) + 1] = cat->categories[i].first_slot;
    std::set<int> slots;
    for (const record& r : cat->records) {
        SCOPED_TRACE(r.scene);
        EXPECT_GE(r.slot, 0);
        EXPECT_LT(r.slot, numslots);
        int c = category_of(r.slot);
        EXPECT_EQ(r.variety, c);
        // Landings have had their range and variety checked by now, but they reuse a take-off's
        // slot and would fail the uniqueness test below.
        if (r.landing()) continue;
        EXPECT_TRUE(slots.insert(r.slot).second) << "slot " << r.slot << " twice";
        EXPECT_EQ(r.slot, next[c]++);
    }
    // numvarieties counts the categories, every one of them used.
    std::set<int> varieties;
    for (const record& r : cat->records) varieties.insert(r.variety);
    EXPECT_EQ(static_cast<int>(varieties.size()), numvarieties);
    // The set is sorted, so this is the highest variety. With numbers from 1 up, as many distinct
    // values as the highest value means that none is left out.
    EXPECT_EQ(*varieties.rbegin(), numvarieties);
}

TEST_F(moves, take_offs_name_three_landings_that_follow_with_its_slot) {
    int takeoffs = 0;
    for (size_t i = 0; i < cat->records.size(); ++i) {
        const record& r = cat->records[i];
        SCOPED_TRACE(r.scene);
        EXPECT_TRUE(r.parts == 1 || r.parts == 2);
        if (r.landing()) {
            EXPECT_EQ(r.editor_sound, -1);
            // After a take-off with its slot.
            bool after = false;
            // Only earlier records are searched, so a landing listed ahead of its take-off fails.
            // Several landings may share one slot.
            for (size_t k = 0; k < i; ++k)
                after |= cat->records[k].takeoff() && cat->records[k].slot == r.slot;
            EXPECT_TRUE(after);
        }
        if (!r.takeoff()) {
            EXPECT_TRUE(r.alts.empty());
            continue;
        }
        ++takeoffs;
        // An ASSERT, since the landing test indexes these three by position: 0 is the clean
        // landing, 1 the stumble and 2 the fall.
        ASSERT_EQ(r.alts.size(), 3u);
        EXPECT_GE(r.diff, 0);
        EXPECT_LE(r.diff, 100);
        for (const std::string& a : r.alts) {
            const record* l = find(a); // exact names, letter case included
            ASSERT_NE(l, nullptr) << a;
            EXPECT_TRUE(l->landing()) << a;
            EXPECT_TRUE(fs::is_regular_file(data_dir() + "/routine/" + a)) << a;
        }
    }
    EXPECT_GE(takeoffs, 15);
}

// ---- the scenes -----------------------------------------------------------------------

TEST_F(moves, every_scene_merges_into_the_first_with_loconull_first_starting_at_zero) {
    const std::vector<record>& rs = cat->records;
    ASSERT_FALSE(rs.empty());
    dir_set("routine");
    tree* base = nullptr;
    // A separate copy of the first scene, because merging adds sequences to it, while the trees in
    // the map must keep the single sequence that evaluate and last_frame work on.
    ASSERT_EQ(fatal_text([&] { base = lws_load(rs[0].scene.c_str()); }), "");
    for (size_t i = 1; i < rs.size(); ++i) {
        tree* t = scene(rs[i].scene);
        ASSERT_NE(t, nullptr) << rs[i].scene;
        EXPECT_EQ(fatal_text([&] { mergekeys(t, base); }), "") << rs[i].scene;
    }
    // One sequence for each record, merged in record order, so a record's index is also its
    // sequence number. The routine test depends on this when it plays record numbers as sequences.
    EXPECT_EQ(base->children[0]->nseq, static_cast<int>(rs.size()));
    tree_free(base);
    for (const auto& [name, t] : cat->scenes) {
        SCOPED_TRACE(name);
        ASSERT_GT(t->nchild, 0);
        tree* loco = t->children[0];
        EXPECT_STREQ(loco->name, "loconull");
        const envelope& x = loco->chan[POSX][0];
        EXPECT_EQ(x.startframe, 0);
        ASSERT_GT(x.nkeys, 0);
        EXPECT_EQ(x.keys[0].frame, 0);
        // Travel is added to where the previous move ended, so a move that began away from zero
        // would make the skater jump or turn at the join.
        for (int c : {POSX, POSY, POSZ, ROTY}) EXPECT_EQ(loco->chan[c][0].keys[0].value, 0.0f);
        walk(t, [](tree* n) { EXPECT_FALSE(n->treeflags & (Camera | Light)) << n->name; });
        // The jump and spin tests look up several of these by name and use the result without a
        // null test.
        for (const char* node : {"pitch null", "bodheadingnull", "skater2.lwo", "skirt.lwo",
                                 "Left Blade", "Right Blade"})
            EXPECT_NE(tree_find(t, node), nullptr) << node;
    }
}

// Every node but loconull (whose travel is carried into the next move) at two frames of
// two scenes: positions within tol, angles equal modulo 360.
::testing::AssertionResult same_pose(tree* a, int fa, tree* b, int fb) {
    evaluate(a, fa);
    evaluate(b, fb);
    std::vector<tree*> na, nb;
    walk(a->children[0], [&](tree* n) { na.push_back(n); });
    walk(b->children[0], [&](tree* n) { nb.push_back(n); });
    if (na.size() != nb.size()) return ::testing::AssertionFailure() << "different trees";
    // Starts at 1 because walk puts loconull first. The loop below reads x, y and z of each vector
    // as three consecutive floats.
    for (size_t i = 1; i < na.size(); ++i) {
        const vec pa[2] = {na[i]->pos, na[i]->rot}, pb[2] = {nb[i]->pos, nb[i]->rot};
        for (int k = 0; k < 3; ++k) {
            float dp = (&pa[0].x)[k] - (&pb[0].x)[k];
            // The difference is wrapped, not the angles: 359.98 against 0 gives -0.02 and passes,
            // where a plain subtraction would report nearly a full turn.
            float dr = wrap180((&pa[1].x)[k] - (&pb[1].x)[k]);
            if (std::fabs(dp) > 0.02f || std::fabs(dr) > 0.05f)
                return ::testing::AssertionFailure()
                       << na[i]->name << " differs: position " << dp << ", angle " << dr;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(moves, take_offs_are_long_and_every_landing_starts_in_their_last_pose) {
    for (const record& r : cat->records) {
        if (!r.takeoff()) continue;
        SCOPED_TRACE(r.scene);
        tree* t = scene(r.scene);
        // The meter sizes its sweet spot at frame 6 and starts the needle at 14.
        EXPECT_GE(last_frame(t) + 1, 70);
        for (const std::string& a : r.alts)
            EXPECT_TRUE(same_pose(t, last_frame(t), scene(a), 0)) << a;
    }
}

TEST_F(moves, chained_moves_start_and_end_in_the_common_glide) {
    // The glide: how the first connecting move starts.
    tree* glide = nullptr;
    // The null test keeps the first match. Its frame 0 is the reference for starts and ends alike,
    // so moves that pass can follow one another in any order.
    for (const record& r : cat->records)
        if (!glide && category_of(r.slot) == 2) glide = scene(r.scene);
    ASSERT_NE(glide, nullptr);
    for (const record& r : cat->records) {
        SCOPED_TRACE(r.scene);
        tree* t = scene(r.scene);
        int c = category_of(r.slot);
        // Openings start still in their own pose and landings in their take-off's.
        if (c != 1 && !r.landing()) {
            EXPECT_TRUE(same_pose(t, 0, glide, 0)) << "start";
        }
        // Take-offs end in the air and final poses held still.
        if (c != 9 && !r.takeoff()) {
            EXPECT_TRUE(same_pose(t, last_frame(t), glide, 0)) << "end";
        }
    }
}

// ---- jumps ------------------------------------------------------------------------------

// Revolutions of a jump from its name: the number it ends in (1 without one); an axel, the
// only forward take-off of the counted jumps, turns half a turn more; a waltz jump and the
// split jumps turn half a turn.
float revolutions_of(const std::string& scene) {
    // The name is cut at its first dot, then a final digit is taken off as the count. "axel2"
    // becomes "axel" with 2 and gives 2.5; a name without a digit counts as 1.
    std::string stem = scene.substr(0, scene.find('.'));
    int n = 1;
    if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
        n = stem.back() - '0', stem.pop_back();
    if (stem == "axel") return n + 0.5f;
    if (stem == "waltz" || stem == "split" || stem == "stag" || stem == "straddle") return 0.5f;
    return static_cast<float>(n);
}

TEST_F(moves, jumps_leave_the_ice_and_turn_their_revolutions_in_the_air) {
    for (const record& r : cat->records) {
        if (!r.takeoff()) continue;
        SCOPED_TRACE(r.scene);
        tree* t = scene(r.scene);
        tree* pitch = tree_find(t, "pitch null");
        tree* heading = tree_find(t, "bodheadingnull");
        tree* blades[2] = {tree_find(t, "Left Blade"), tree_find(t, "Right Blade")};
        int leave = -1, land = -1;
        float apex = 0;
        std::vector<float> facing;
        for (int f = 0; f <= last_frame(t); ++f) {
            evaluate(t, f);
            // The heading is kept as it accumulates, not wrapped, so the difference between two
            // frames still counts whole turns.
            facing.push_back(heading->rot.y);
            if (pitch->pos.y > 0.001f) {
                // leave is the last frame on the ice and land the first one back on it. Airborne
                // frames 40 to 55 give 39 and 56, an air time of 17 frames.
                if (leave < 0) leave = f - 1;
                land = f + 1;
                // Takes the lower blade in each frame and the highest such value over the flight,
                // so one raised foot alone does not count as height.
                apex = std::max(apex, std::min(height_of(blades[0]), height_of(blades[1])));
            }
        }
        // Also fails a scene that never leaves the ice, where leave is still -1, before leave is
        // used as an index below.
        ASSERT_GE(leave, 14) << "leaves the ice after the needle has started";
        // One flight, landing on the take-off's last frame.
        EXPECT_EQ(land, last_frame(t));
        int air = land - leave;
        EXPECT_GE(air, 12);
        EXPECT_LE(air, 22);
        EXPECT_GT(apex, 5.0f) << "both blades clear of the ice";
        float turned = facing[land] - facing[leave];
        EXPECT_NEAR(turned, -360 * revolutions_of(r.scene), 0.5f) << "counter-clockwise";
        // Facing backward on landing, whatever the take-off.
        EXPECT_NEAR(wrap180(facing[land] - 180), 0, 0.1f);
        // No turning on the ice at the instants of leaving and landing.
        EXPECT_NEAR(facing[leave], facing[leave - 1], 0.5f);
        float fastest = 0;
        for (int f = leave; f < land; ++f)
            fastest = std::max(fastest, std::fabs(facing[f + 1] - facing[f]));
        // At 30 frames a second, 78 degrees in one frame is 78 * 30 / 360 = 6.5 revolutions a
        // second, the limit.
        EXPECT_LE(fastest * 30 / 360, 6.5f) << "revolutions a second";
    }
}

struct landing_case {
    const char* kind;
    // Index into a take-off's alternates, so this table depends on the order of the names in the
    // alt clause.
    int alternate;
};
constexpr landing_case landing_cases[] = {{"clean", 0}, {"stumble", 1}, {"fall", 2}};

TEST_F(moves, landings_glide_out_wobble_or_fall_and_get_up) {
    std::set<std::string> seen;
    for (const record& r : cat->records) {
        if (!r.takeoff()) continue;
        for (const landing_case& lc : landing_cases) {
            const std::string& name = r.alts[lc.alternate];
            // Take-offs can share landings; each scene is measured once, at its first appearance.
            if (!seen.insert(name).second) continue;
            SCOPED_TRACE(name + " " + lc.kind);
            tree* t = scene(name);
            tree* blades[2] = {tree_find(t, "Left Blade"), tree_find(t, "Right Blade")};
            tree* hands[2] = {tree_find(t, "lefthand"), tree_find(t, "righthand")};
            tree* hips = tree_find(t, "hips");
            // one_foot must hold in every frame of its window, so it starts true and is and-ed;
            // the others need just one frame, so they start false and are or-ed.
            bool one_foot = true, arms_open = false, two_feet = false, hand_down = false;
            float lowest_hips = 1e9f;
            for (int f = 0; f <= last_frame(t); ++f) {
                evaluate(t, f);
                float l = height_of(blades[0]), rb = height_of(blades[1]);
                // A point 2.5 units along the hand's own z axis, not its origin, is used for both
                // the arm span and the touch on the ice.
                vec hl = tree_world_point(hands[0], {0, 0, 2.5f, 1});
                vec hr = tree_world_point(hands[1], {0, 0, 2.5f, 1});
                if (f >= 4 && f <= 30) one_foot &= rb < 0.5f && l > 1.0f;
                if (f <= 40) arms_open |= std::hypot(hl.x - hr.x, hl.z - hr.z) > 30;
                two_feet |= l < 0.5f && rb < 0.5f;
                hand_down |= std::min(hl.y, hr.y) < 1.5f;
                lowest_hips = std::min(lowest_hips, height_of(hips));
            }
            // The tree still holds the pose of the last frame evaluated by the loop, so this is
            // the height at the end of the scene.
            float hips_at_end = height_of(hips);
            if (lc.alternate == 0) {
                EXPECT_TRUE(one_foot) << "glides out on the right blade, the left one free";
                EXPECT_TRUE(arms_open);
            } else if (lc.alternate == 1) {
                EXPECT_TRUE(two_feet || hand_down);
                EXPECT_GT(lowest_hips, 8) << "stays on her feet";
            } else {
                EXPECT_LT(lowest_hips, 6) << "down on the ice";
            }
            EXPECT_GT(hips_at_end, 17) << "skating on at the end";
        }
    }
    EXPECT_GE(seen.size(), 3u);
}

// The moves after a jump are laid out from its clean landing, so a stumble or a fall must end
// where the clean landing ends, travelling and facing the same way: else she jumps to a new
// spot when the next move starts.
TEST_F(moves, every_landing_of_a_trio_ends_where_the_clean_one_ends) {
    // Travel (loconull) and facing (bodheadingnull) at the last frame, position and angles.
    auto end_of = [this](const std::string& name) {
        tree* t = scene(name);
        std::vector<float> v;
        for (tree* n : {t->children[0], tree_find(t, "bodheadingnull")}) {
            EXPECT_NE(n, nullptr) << name;
            if (!n) return v;
            for (int c : {POSX, POSZ, ROTX, ROTY, ROTZ})
                v.push_back(env_eval(n->chan[c][0], n->chan[c][0].endframe));
        }
        return v;
    };
    std::set<std::string> seen;
    for (const record& r : cat->records) {
        if (!r.takeoff() || !seen.insert(r.alts[0]).second) continue;
        const std::vector<float> clean = end_of(r.alts[0]);
        for (int a = 1; a < 3; ++a) {
            SCOPED_TRACE(r.alts[a]);
            const std::vector<float> other = end_of(r.alts[a]);
            ASSERT_EQ(other.size(), clean.size());
            for (size_t k = 0; k < clean.size(); ++k)
                EXPECT_NEAR(other[k], clean[k], 1.0f) << "value " << k;
        }
    }
    EXPECT_GE(seen.size(), 3u);
}

// ---- spins ------------------------------------------------------------------------------

TEST_F(moves, spins_turn_two_to_four_times_a_second_on_one_spot) {
    int spins_seen = 0;
    for (const record& r : cat->records) {
        if (r.landing() || r.takeoff()) continue;
        tree* t = scene(r.scene);
        tree* loco = t->children[0];
        tree* pitch = tree_find(t, "pitch null");
        tree* heading = tree_find(t, "bodheadingnull");
        std::vector<float> facing, height;
        std::vector<vec> at;
        for (int f = 0; f <= last_frame(t); ++f) {
            evaluate(t, f);
            facing.push_back(heading->rot.y);
            height.push_back(pitch->pos.y);
            at.push_back(loco->pos);
        }
        // The spin: the longest run of frames turning at 2 revolutions a second or more.
        const int n = static_cast<int>(facing.size());
        // Speed between frame f and the next, so f must stay below the last frame. A step of 24
        // degrees is 24 * 30 / 360 = 2 revolutions a second.
        auto rate = [&](int f) { return std::fabs(facing[f + 1] - facing[f]) * 30 / 360; };
        int from = 0, to = 0;
        // e runs forward while the turning is fast enough, and the search resumes at e + 1 because
        // the step from e is known to be too slow. Of two equally long runs the earlier is kept.
        for (int f = 0; f + 1 < n;) {
            int e = f;
            while (e + 1 < n && rate(e) >= 2) ++e;
            if (e - f > to - from) from = f, to = e;
            f = e + 1;
        }
        float turns = std::fabs(facing[to] - facing[from]) / 360;
        int c = category_of(r.slot);
        if (turns < 3) {
            EXPECT_NE(c, 6) << r.scene << " is in the spins but does not spin";
            continue;
        }
        SCOPED_TRACE(r.scene);
        ++spins_seen;
        // The fastest turning over any six frames of it.
        float fastest = 0;
        // Averaging over six frames evens out single-frame peaks: 144 degrees in six frames is 2
        // revolutions a second.
        for (int f = from; f + 6 <= to; ++f)
            fastest = std::max(fastest, std::fabs(facing[f + 6] - facing[f]) * 30 / 360 / 6);
        EXPECT_GE(fastest, 2.0f);
        EXPECT_LE(fastest, 4.0f);
        // Ten revolutions for combination moves and six for spins; other moves that turn this long
        // have already met the three.
        EXPECT_GE(turns, c == 8 ? 10 : c == 6 ? 6 : 3) << "revolutions";
        // On one spot: no travel on the ice while she turns at full speed (a flying spin
        // settles in a few frames after it comes down).
        int on_spot = 0;
        for (int f = from; f < to; ++f) {
            bool settling = false;
            // Looks from four frames back to the next frame, so a step counts as settling while
            // she is in the air and for a few frames after she comes down.
            for (int k = std::max(0, f - 4); k <= f + 1; ++k) settling |= height[k] > 0;
            if (settling || rate(f) < 0.95f * fastest) continue;
            ++on_spot;
            EXPECT_LT(std::hypot(at[f + 1].x - at[f].x, at[f + 1].z - at[f].z), 0.05f)
                << "frame " << f;
        }
        // Guards the check above: if settling or slow frames were skipped throughout, no distance
        // would be measured and the test would pass on nothing.
        EXPECT_GE(on_spot, 30) << "frames spinning on the spot";
    }
    EXPECT_GE(spins_seen, 8);
}

// ---- the star's favourite routine -------------------------------------------------------

TEST_F(moves, the_favourite_routine_is_a_legal_program_on_the_ice) {
    std::ifstream in(data_dir() + "/routine/seqlist.seq");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Commas become spaces so that reading by words splits the list. The words are record numbers,
    // apart from "music", which takes the following number as its tune.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream words(text);
    std::vector<int> program;
    int music = -1;
    std::string w;
    while (words >> w) {
        ASSERT_NE(w, "custom");
        if (w == "music") {
            words >> music;
            continue;
        }
        program.push_back(std::atoi(w.c_str()));
    }
    std::ifstream tunes(data_dir() + "/routine/tunes.txt");
    int tune_count = 0;
    // Blank lines are not tunes. The music number counts from zero, so it must be below this
    // total.
    for (std::string line; std::getline(tunes, line);) tune_count += !line.empty();
    EXPECT_GE(music, 0);
    EXPECT_LT(music, tune_count);

    const std::vector<record>& rs = cat->records;
    ASSERT_FALSE(program.empty());
    int takeoffs = 0;
    std::set<int> varieties;
    for (size_t i = 0; i < program.size(); ++i) {
        ASSERT_GE(program[i], 0);
        ASSERT_LT(program[i], static_cast<int>(rs.size()));
        const record& r = rs[program[i]];
        varieties.insert(r.variety);
        if (!r.takeoff()) continue;
        ++takeoffs;
        // Stops the test here, since the next line reads the following program entry.
        ASSERT_LT(i + 1, program.size()) << "a take-off is never last";
        EXPECT_EQ(rs[program[i + 1]].scene, r.alts[0]) << "followed by its clean landing";
    }
    EXPECT_GE(takeoffs, 5);
    EXPECT_EQ(static_cast<int>(varieties.size()), numvarieties) << "every category";

    // The program on the merged skater tree, its root motion as the engine lays it out, and
    // the path of every frame on the rink.
    dir_set("routine");
    tree* base = nullptr;
    ASSERT_EQ(fatal_text([&] {
                  base = lws_load(rs[0].scene.c_str());
                  for (size_t i = 1; i < rs.size(); ++i) mergekeys(scene(rs[i].scene), base);
              }),
              "");
    std::vector<seqstep> steps(program.size());
    for (size_t i = 0; i < program.size(); ++i) {
        steps[i].seq = program[i];
        // The engine is given only a pointer to the steps, without a length; the last step is set
        // apart by its repeat of -1, the others play once.
        steps[i].repeat = i + 1 < program.size() ? 1 : -1;
    }
    seq_set_program(base, steps.data());
    int total = seq_prepare_roto(base);
    // The total is in frames at 30 a second: 3000 / 30 is 100 seconds and 3540 / 30 is 118. The
    // root position and heading of each step are read back from the steps vector afterwards, so it
    // must stay alive and in place.
    EXPECT_GE(total, 3000) << "100 seconds or more";
    EXPECT_LE(total, 3540) << "118 seconds or less";
    tree* loco = base->children[0];
    float closest = 1e9f;
    for (const seqstep& s : steps) {
        const envelope &ex = loco->chan[POSX][s.seq], &ez = loco->chan[POSZ][s.seq];
        float h = s.rootheading * deg_to_rad;
        for (int f = ex.startframe; f <= ex.endframe; ++f) {
            float x = env_eval(ex, f), z = env_eval(ez, f);
            // Turns the move's own travel by the heading of its step and adds the step's start.
            // With a heading of 90 degrees, a travel of x = 10 and z = 0 ends 10 units lower in z
            // and unchanged in x.
            float wx = s.rootpos.x + x * std::cos(h) + z * std::sin(h);
            float wz = s.rootpos.z + z * std::cos(h) - x * std::sin(h);
            // The smallest distance to any of the four edges over the whole program; it goes
            // negative as soon as one frame is outside.
            closest =
                std::min({closest, rinkmaxx - wx, wx - rinkminx, rinkmaxz - wz, wz - rinkminz});
        }
    }
    EXPECT_GT(closest, 0) << "leaves the ice";
    // The merged tree belongs to this test alone; the scenes merged into it are still the
    // fixture's and are freed in TearDown.
    tree_free(base);
}

} // namespace
