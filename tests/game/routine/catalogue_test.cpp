// The move catalogue: the grammar of lwsfiles.txt and its messages, the merge of the move
// scenes into the skater tree, the slot, take-off and landing queries, and the editor's
// category and wheel picture files.
#include "routine_fixture.h"

#include "app/tunables/routine.h"
#include "content/writers/image_writers.h"
#include "engine/scene/lws.h"

#include <cstring>
#include <vector>

namespace {

using catalogue = routine_test;

// The values expected of one parsed move, in the order the case tables list them. A file's "part 2
// of 2" is held as nparts 2 and part 1, since part counts from 0; a move without that clause has
// nparts 1 and part 0.
struct record {
    const char* scene;
    int slot, editsound, startsound, nparts, part;
    // Indexes into moves, not names: "alt 3 ok.lws stum.lws fall.lws" with those scenes as records
    // 1 to 3 gives {1, 2, 3}.
    std::vector<int> alts;
    int diff, variety;
};

// The count is asserted before the loop because nmoves also indexes want. A failed assertion
// leaves only this helper, so the caller goes on to its next case.
void expect_moves(const std::vector<record>& want, const char* what) {
    ASSERT_EQ(nmoves, static_cast<int>(want.size())) << what;
    for (int n = 0; n < nmoves; ++n) {
        const move_record& m = moves[n];
        const record& r = want[n];
        SCOPED_TRACE(std::string(what) + ", move " + std::to_string(n));
        EXPECT_STREQ(m.scene, r.scene);
        EXPECT_EQ(m.slot, r.slot);
        EXPECT_EQ(m.editsound, r.editsound);
        EXPECT_EQ(m.startsound, r.startsound);
        EXPECT_EQ(m.nparts, r.nparts);
        EXPECT_EQ(m.part, r.part);
        // Only the first nalts entries count; building a vector from them compares number and
        // order in one step.
        EXPECT_EQ(std::vector<int>(m.alts, m.alts + m.nalts), r.alts);
        EXPECT_EQ(m.diff, r.diff);
        EXPECT_EQ(m.variety, r.variety);
    }
}

// The optional clauses are read in the fixed order part, alt, diff, variety, and a word out of its
// turn starts a new record. In "a.lws 1 2 3 diff 40 alt 1 a.lws 7" the word alt becomes a scene
// name, with slot 1, editsound 0 (a.lws is no number) and startsound 7.
TEST_F(catalogue, records_and_their_clauses) {
    struct {
        const char* what;
        const char* text;
        std::vector<record> want;
    } cases[] = {
        {"four tokens get the defaults",
         "stand.lws 3 -1 -1",
         {{"stand.lws", 3, -1, -1, 1, 0, {}, 50, 1}}},
        {"part 2 of 2 is the second part",
         "land.lws 18 -1 112 part 2 of 2 variety 3",
         {{"land.lws", 18, -1, 112, 2, 1, {}, 50, 3}}},
        {"a take-off with every clause and its landings",
         "axel.lws 18 110 -1 part 1 of 2 alt 3 ok.lws stum.lws fall.lws diff 60 variety 3\n"
         "ok.lws 18 -1 -1 part 2 of 2  stum.lws 18 -1 112 part 2 of 2\n"
         "fall.lws 18 -1 113 part 2 of 2",
         {{"axel.lws", 18, 110, -1, 2, 0, {1, 2, 3}, 60, 3},
          {"ok.lws", 18, -1, -1, 2, 1, {}, 50, 1},
          {"stum.lws", 18, -1, 112, 2, 1, {}, 50, 1},
          {"fall.lws", 18, -1, 113, 2, 1, {}, 50, 1}}},
        {"diff before alt: alt begins the next record",
         "a.lws 1 2 3 diff 40 alt 1 a.lws 7",
         {{"a.lws", 1, 2, 3, 1, 0, {}, 40, 1}, {"alt", 1, 0, 7, 1, 0, {}, 50, 1}}},
        {"variety before diff: diff begins the next record",
         "a.lws 1 2 3 variety 2 diff 70 8 9",
         {{"a.lws", 1, 2, 3, 1, 0, {}, 50, 2}, {"diff", 70, 8, 9, 1, 0, {}, 50, 1}}},
        {"keywords are compared with their case",
         "a.lws 1 2 3 Part 1 of 2",
         {{"a.lws", 1, 2, 3, 1, 0, {}, 50, 1}, {"Part", 1, 0, 2, 1, 0, {}, 50, 1}}},
        {"the word between the part numbers is not checked",
         "a.lws 1 2 3 part 1 to 3",
         {{"a.lws", 1, 2, 3, 3, 0, {}, 50, 1}}},
        {"text that is no number reads as its leading digits or 0",
         "a.lws x 12abc -4z diff high",
         {{"a.lws", 0, 12, -4, 1, 0, {}, 0, 1}}},
        {"an alternate is the first move of its name, before or after it",
         "a.lws 0 0 0 alt 2 b.lws a.lws  b.lws 1 0 0  b.lws 2 0 0",
         {{"a.lws", 0, 0, 0, 1, 0, {1, 0}, 50, 1},
          {"b.lws", 1, 0, 0, 1, 0, {}, 50, 1},
          {"b.lws", 2, 0, 0, 1, 0, {}, 50, 1}}},
        {"an empty file has no moves", "", {}},
    };
    for (auto& c : cases) {
        // Each case expects exactly its own records, so a parse has to start from an empty table
        // whatever the case before it left.
        parse_catalogue(c.text);
        expect_moves(c.want, c.what);
    }
}

// Every way for the text to end too early has its own message, which names the clause that was
// being read. The alt counts 0, -2 and 101 are refused before any name is looked up.
TEST_F(catalogue, damaged_files_end_with_their_message) {
    std::string many;
    // The bound is inclusive, which makes one record more than max_moves.
    for (int i = 0; i <= max_moves; ++i) many += "m.lws 0 0 0\n";
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"a.lws 1 2", "make it look like: lwsfile.lws slotnum soundnum"},
        {"a.lws 1 2 3 b.lws 4 5", "make it look like: lwsfile.lws slotnum soundnum"},
        {"a.lws 1 2 3 part 1 of", "make it look like: part 1 of 2"},
        {"a.lws 1 2 3 alt", "number required for alt"},
        {"a.lws 1 2 3 alt 0 a.lws", "bad altnum 0"},
        {"a.lws 1 2 3 alt 101 a.lws", "bad altnum 101"},
        {"a.lws 1 2 3 alt -2 a.lws", "bad altnum -2"},
        {"a.lws 1 2 3 alt 2 a.lws", "make it like: alt 2 land.lws fall.lws"},
        {"a.lws 1 2 3 diff", "make it look like: diff 50"},
        {"a.lws 1 2 3 variety", "make it look like: variety 1"},
        // Found only when case is ignored: not found.
        {"a.lws 1 2 3 alt 1 A.LWS", "alt 'A.LWS' not found"},
        {"a.lws 1 2 3 alt 1 b.lws", "alt 'b.lws' not found"},
        {many, "lwsfiles.txt holds more than 128 moves"},
    };
    for (auto& c : cases) {
        // The parse is expected to stop with a fatal error, whose caption and text are handed back
        // for comparison.
        fatal_error e = expect_fatal([&] { parse_catalogue(c.text); });
        EXPECT_EQ(e.caption, "err") << c.text;
        EXPECT_EQ(e.text, c.message) << c.text;
    }
    // The most the table holds is accepted.
    many.resize(many.size() - std::strlen("m.lws 0 0 0\n"));
    // With one record's text cut from the end exactly max_moves remain. The exact count also shows
    // that the failed parses above left nothing in the table.
    parse_catalogue(many);
    EXPECT_EQ(nmoves, max_moves);
}

// The text gives glide 0, axel 1, land 2, spin 3, three 4 and mid 5. The tables below use these
// indexes.
TEST_F(catalogue, slot_take_off_and_blend_queries) {
    parse_catalogue("glide.lws 4 0 0  axel.lws 18 0 0 part 1 of 2 alt 1 land.lws\n"
                    "land.lws 18 0 0 part 2 of 2  spin.lws 4 0 0  three.lws 9 0 0 part 1 of 3\n"
                    "mid.lws 9 0 0 part 2 of 3");
    // The first move of a slot wins: slot 4 holds glide (0) and spin (3) and answers 0. A slot
    // without moves answers -1.
    struct {
        int slot, move;
    } slots[] = {{4, 0}, {18, 1}, {9, 4}, {0, -1}, {5, -1}};
    for (auto& s : slots) EXPECT_EQ(move_of_slot(s.slot), s.move) << "slot " << s.slot;
    // A take-off is the first part of a move with several parts, so move 4 (part 1 of 3) is one
    // and move 5 (part 2 of 3) is not. The indexes -1 and 6 lie outside the six moves and must
    // answer false.
    struct {
        int move;
        bool takeoff;
    } parts[] = {{0, false}, {1, true}, {2, false}, {4, true}, {5, false}, {-1, false}, {6, false}};
    for (auto& p : parts) {
        EXPECT_EQ(move_is_takeoff(p.move), p.takeoff) << "move " << p.move;
        // Blending is the exact opposite of being a take-off, so an index outside the table counts
        // as blending.
        EXPECT_EQ(move_blends(p.move), !p.takeoff) << "move " << p.move;
    }
}

// The entry after a take-off is overwritten with one of its alternates, picked by the meter value:
// 0 and 5 take the first, -1 and -15 the second, -16 the third.
TEST_F(catalogue, landings_follow_the_meter) {
    parse_catalogue("axel.lws 1 0 0 part 1 of 2 alt 3 ok.lws stum.lws fall.lws\n"
                    "ok.lws 1 0 0 part 2 of 2  stum.lws 1 0 0 part 2 of 2\n"
                    "fall.lws 1 0 0 part 2 of 2  flip.lws 2 0 0 part 1 of 2 alt 1 ok.lws\n"
                    "glide.lws 3 0 0");
    // These follow the order of the records in the text above and have to change with it.
    constexpr int axel = 0, ok = 1, stum = 2, fall = 3, flip = 4, glide = 5;
    // Here entry is the program position of the take-off and value is the meter. With {axel, ok},
    // entry 0 and value -16, entry 1 becomes fall. Entry -1 must leave the program alone, although
    // the position after it would be 0.
    struct {
        std::vector<int> prog;
        int entry, value;
        std::vector<int> want;
    } cases[] = {
        {{axel, glide}, 0, 5, {axel, ok}}, // the editor's clean landings
        {{axel, fall}, 0, 0, {axel, ok}},         {{axel, ok}, 0, -1, {axel, stum}},
        {{axel, ok}, 0, -15, {axel, stum}},       {{axel, ok}, 0, -16, {axel, fall}},
        {{flip, glide}, 0, -40, {flip, ok}},      // a move with one alternate lands on it
        {{glide, glide}, 0, -40, {glide, glide}}, // no alternates: nothing changes
        {{glide, axel}, 1, -40, {glide, axel}},   // nothing after the last entry
        {{axel, glide}, -1, 5, {axel, glide}},
    };
    for (auto& c : cases) {
        // Emptying the program makes program.count the next free index, so the loop fills entries
        // from 0 and nothing of the previous case counts.
        program_set_count(0);
        for (int m : c.prog) program.entries[program.count++].seq = m;
        program_set_count(program.count);
        choose_landing(c.entry, c.value);
        // The whole program is read back, so a write to the wrong entry or a changed length shows
        // up too.
        std::vector<int> got;
        for (int i = 0; i < program.count; ++i) got.push_back(program.entries[i].seq);
        EXPECT_EQ(got, c.want) << "entry " << c.entry << " value " << c.value;
    }
}

// Three moves on disk: a glide, a take-off and its landing, each a scene of the same rig.
struct catalogue_files : routine_test {
    void SetUp() override {
        routine_test::SetUp();
        write_skater_body(file("skater2.lwo"));
        // The first argument of move_scene is the last frame; the merge test finds 29, 59 and 9
        // again as the endframe of each sequence.
        lws_write_file(file("glide.lws"), move_scene(29, 0, 300));
        lws_write_file(file("jump.lws"), move_scene(59, 0, 100, 90));
        lws_write_file(file("land.lws"), move_scene(9, 0, 50));
        // The # line has to be skipped, or its words would be read as records. The jump names
        // land.lws before that record appears, so its alternate can only be resolved once later
        // records are known.
        write("lwsfiles.txt", "# the glide, then a jump\n"
                              "glide.lws 0 -1 -1 variety 1\n"
                              "jump.lws 1 20 -1 part 1 of 2 alt 1 land.lws diff 60 variety 2\n"
                              "land.lws 1 -1 -1 part 2 of 2 variety 2\n");
    }
};

TEST_F(catalogue_files, every_move_scene_merges_into_the_skater_tree) {
    // Bodies may be loaded already, so only the growth of the count is compared.
    int before = nbodies;
    catalogue_read();
    ASSERT_EQ(nmoves, 3);
    EXPECT_EQ(moves[1].alts[0], 2);
    ASSERT_NE(skater_tree, nullptr);
    ASSERT_EQ(skater_tree->nchild, 1);
    tree* loco = skater_tree->children[0];
    EXPECT_STREQ(loco->name, "loconull");
    EXPECT_EQ(loco->nseq, 3);
    // Sequence i is move i: each keeps its own frame range.
    EXPECT_EQ(loco->chan[POSX][0].endframe, 29);
    EXPECT_EQ(loco->chan[POSX][1].endframe, 59);
    EXPECT_EQ(loco->chan[POSX][2].endframe, 9);
    // The body is loaded once, and node and body carry the performance's name.
    ASSERT_EQ(loco->nchild, 1);
    // The scenes name this node after the file skater2.lwo; after the merge both node and body
    // answer to skaterroo.lwo, and a search by the file's name finds nothing.
    tree* skater = loco->children[0];
    EXPECT_EQ(skater->nseq, 3);
    EXPECT_STREQ(skater->name, "skaterroo.lwo");
    // Asserted rather than expected, because the next line uses bodyid as an index.
    ASSERT_GE(skater->bodyid, 0);
    EXPECT_STREQ(bodies[skater->bodyid].name, "skaterroo.lwo");
    EXPECT_EQ(body_find("skater2.lwo"), -1);
    EXPECT_EQ(nbodies - before, 2); // the skater and the nulls' marker
    EXPECT_EQ(dir_depth(), 0);
    // The sequence player asks the catalogue whether a move cross-fades.
    ASSERT_NE(scene_hooks.move_blends, nullptr);
    EXPECT_TRUE(scene_hooks.move_blends(0));
    EXPECT_FALSE(scene_hooks.move_blends(1));
    EXPECT_TRUE(scene_hooks.move_blends(2));

    // The hook must go together with the catalogue, or the scene code would go on asking about
    // moves that no longer exist.
    catalogue_free();
    EXPECT_EQ(nmoves, 0);
    EXPECT_EQ(skater_tree, nullptr);
    EXPECT_EQ(scene_hooks.move_blends, nullptr);
}

TEST_F(catalogue_files, a_scene_that_does_not_match_or_is_missing_stops_loading) {
    // One null more than the glide's scene has, so the merge meets 2 children where the tree so
    // far has 1.
    lws_scene extra = move_scene(9, 0, 0);
    lws_item null;
    null.kind = lws_kind::null;
    null.name = "extra";
    extra.items.push_back(null);
    lws_write_file(file("extra.lws"), extra);
    struct {
        const char* lwsfiles;
        const char* caption;
        const char* message;
    } cases[] = {
        {"glide.lws 0 -1 -1 extra.lws 1 -1 -1", "mergekeys", "mismatched nchildren 2 1"},
        {"glide.lws 0 -1 -1 absent.lws 1 -1 -1", "Error",
         "absent.lws not found (No such file or directory)"},
        // The scene is loaded before the record's clauses are read.
        {"glide.lws 0 -1 -1 absent.lws 1 -1 -1 diff", "Error",
         "absent.lws not found (No such file or directory)"},
        {"glide.lws 0 -1 -1 land.lws 1 -1 -1 diff", "err", "make it look like: diff 50"},
    };
    for (auto& c : cases) {
        write("lwsfiles.txt", c.lwsfiles);
        // The read stops partway, after the glide has been loaded. The directory depth must still
        // be back at 0, and catalogue_free has to cope with a half-built catalogue so that the
        // next case starts clean.
        fatal_error e = expect_fatal(catalogue_read);
        EXPECT_EQ(e.caption, c.caption) << c.lwsfiles;
        EXPECT_EQ(e.text, c.message) << c.lwsfiles;
        EXPECT_EQ(dir_depth(), 0) << c.lwsfiles;
        catalogue_free();
    }
    std::filesystem::remove(file("lwsfiles.txt"));
    EXPECT_EQ(expect_fatal(catalogue_read).text,
              "can't open tokfile lwsfiles.txt (No such file or directory)");
}

TEST_F(catalogue, categories_are_found_by_button_name_ignoring_case) {
    // Tabs, runs of spaces and line ends all separate words, so the line layout carries no
    // meaning.
    write("catagories.txt", "but_opening.lwo 0\nbut_spins.lwo\t40   but_ends.lwo 120\n");
    categories_read();
    ASSERT_EQ(ncategories, 3);
    EXPECT_EQ(dir_depth(), 0);
    struct {
        const char* name;
        int slot; // -1: not a category
    } cases[] = {{"but_spins.lwo", 40},  {"BUT_Spins.LWO", 40}, {"but_ends.lwo", 120},
                 {"but_opening.lwo", 0}, {"but_split.lwo", -1}, {"but_spins", -1}};
    for (auto& c : cases) {
        // A missing category is a null pointer, shown here as -1 because 0 is a real slot
        // (but_opening.lwo). Only case is forgiven: but_spins without its extension is not found.
        const category_record* r = category_find(c.name);
        EXPECT_EQ(r ? r->slot : -1, c.slot) << c.name;
    }
}

TEST_F(catalogue, damaged_category_files_name_the_file) {
    std::string many;
    // One entry more than max_categories, as the bound is inclusive.
    for (int i = 0; i <= max_categories; ++i) many += "but_" + std::to_string(i) + ".lwo 0\n";
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"but_spins.lwo 4 but_ends.lwo", "catagories.txt: category 'but_ends.lwo' has no slot"},
        {many, "catagories.txt holds more than 30 categories"},
    };
    for (auto& c : cases) {
        write("catagories.txt", c.text);
        EXPECT_EQ(expect_fatal(categories_read).text, c.message);
        EXPECT_EQ(dir_depth(), 0);
    }
    std::filesystem::remove(file("catagories.txt"));
    // Unlike the messages for lwsfiles.txt and wheelprop.txt, this one carries no system reason.
    EXPECT_EQ(expect_fatal(categories_read).text, "can't open tokfile catagories.txt");
}

// The editor's wheel: a model with two picture surfaces, and a null whose marker has no
// picture (the data root has no marker art).
struct wheel_files : routine_test {
    // The model and its pictures are written before the scene that uses them, and the scene is
    // loaded last.
    void SetUp() override {
        routine_test::SetUp();
        lwo_desc d;
        d.surfaces = {"slot0", "slot1"};
        auto pictured = [](const char* image) {
            return std::vector<lwo_subchunk>{lwo_sub_string("CTEX", "Planar Image Map"),
                                             lwo_sub_string("TIMG", image)};
        };
        d.surfs = {{"slot0", pictured("slot0.tga")}, {"slot1", pictured("slot1.tga")}};
        // One cube per surface, built apart and then appended to the model. Polygons count
        // surfaces from 1, so s = 1 is slot0.
        for (int s = 1; s <= 2; ++s) {
            lwo_desc one;
            lwo_add_cube(one, static_cast<float>(s), 0, 0, s + 1.0f, 1, 1);
            for (lwo_poly p : one.polys) {
                // A cube numbers its points from 0, so its indexes move up by the points already
                // in the model: by none for the first cube, by the first cube's point count for
                // the second.
                p.points = {p.points[0] + static_cast<int>(d.points.size()),
                            p.points[1] + static_cast<int>(d.points.size()),
                            p.points[2] + static_cast<int>(d.points.size())};
                p.surface = s;
                d.polys.push_back(p);
            }
            // The points go in after the polygons, since the shift above relies on the size of
            // d.points before this cube.
            d.points.insert(d.points.end(), one.points.begin(), one.points.end());
        }
        lwo_write_file(file("wheel00.lwo"), d);
        // Three bytes a pixel: 24 for the 4 by 2 picture and 96 for the 8 by 4 one. The fills run
        // from 40 to 247 and from 200 down to 105, so no byte wraps round and neighbouring pixels
        // differ.
        std::vector<uint8_t> a(4 * 2 * 3), b(8 * 4 * 3);
        for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(40 + 9 * i);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(200 - i);
        tga_write_file(file("slot0.tga"), a.data(), 4, 2);
        tga_write_file(file("slot1.tga"), b.data(), 8, 4);
        lws_scene s;
        lws_item wheel;
        wheel.name = "wheel00.lwo";
        wheel.keys = {lws_key_at(0, 0, 0, 0)};
        s.items.push_back(wheel);
        lws_item marker;
        marker.kind = lws_kind::null;
        marker.name = "marker";
        s.items.push_back(marker);
        lws_write_file(file("wheel.lws"), s);
        // Entered only until the end of SetUp, so the tests start at directory depth 0 again.
        dir_scope in("routine");
        scene_root = lws_load("wheel.lws");
    }
};

TEST_F(wheel_files, each_slot_keeps_a_copy_of_its_picture) {
    // Has to equal the number of model and surface pairs in the file, or the read stops.
    numslots = 2;
    write("wheelprop.txt", "# model surface\nwheel00.lwo slot0\nwheel00.lwo slot1\n");
    // Slot 0's shown and slot 1's available are cleared first, so the 1 expected of each below can
    // only come from the read.
    wheel_slots[0].shown = wheel_slots[1].available = 0;
    wheelprops_read();
    EXPECT_EQ(dir_depth(), 0);
    tree* wheel = scene_root->children[0];
    const char* surfaces[] = {"slot0", "slot1"};
    const int sizes[][2] = {{4, 2}, {8, 4}};
    for (int s = 0; s < 2; ++s) {
        const wheel_slot_record& w = wheel_slots[s];
        mat* m = tree_mat(wheel, surfaces[s]);
        EXPECT_EQ(w.m, m);
        EXPECT_EQ(w.texid, m->mid);
        EXPECT_EQ(w.width, sizes[s][0]);
        EXPECT_EQ(w.height, sizes[s][1]);
        // Only the format bits of the texture's flags are kept as the layout.
        EXPECT_EQ(w.layout, m->mhflags & mh_format_mask);
        EXPECT_EQ(w.shown, 1);
        EXPECT_EQ(w.available, 1);
        ASSERT_NE(w.saved, nullptr);
        ASSERT_NE(w.saved, m->pixelbase); // a copy, not the texture itself
        // Two bytes a pixel in memory: 16 bytes are compared for slot 0 and 64 for slot 1.
        EXPECT_EQ(std::memcmp(w.saved, m->pixelbase, w.width * w.height * 2), 0) << s;
    }
    // The copy stays as it was when the texture is drawn on.
    uint16_t first = wheel_slots[1].saved[0];
    // Flipping bits with a nonzero mask changes the pixel whatever it held, so a shared buffer
    // would show.
    tree_mat(wheel, "slot1")->pixelbase[0] ^= 0x1234;
    EXPECT_EQ(wheel_slots[1].saved[0], first);
    wheelprops_free();
    EXPECT_EQ(wheel_slots[0].saved, nullptr);
    EXPECT_EQ(wheel_slots[1].m, nullptr);
}

TEST_F(wheel_files, a_wheel_file_that_does_not_fit_the_scene_stops_loading) {
    std::string pairs255;
    // 127 whole pairs and a lone model name make 255 words. Half of that, rounded down, is the 127
    // lines of the message, so the odd word does not pass for a 128th slot.
    for (int i = 0; i < 127; ++i) pairs255 += "wheel00.lwo slot0\n";
    pairs255 += "wheel00.lwo";
    struct {
        int slots;
        std::string text;
        const char* message;
    } cases[] = {
        {128, pairs255, "numlines 127 in wheelprop.txt not equal to numslots 128 in config.txt"},
        {2, "wheel00.lwo slot0",
         "numlines 1 in wheelprop.txt not equal to numslots 2 in config.txt"},
        {1, "wheel05.lwo slot0", "can't find treename 'wheel05.lwo'"},
        {1, "wheel00.lwo slot9", "tree wheel00.lwo has no mat surf named 'slot9'"},
        {1, "marker abuiltnull", "wheelprop.txt: surface 'abuiltnull' of 'marker' has no picture"},
        {129,
         [] {
             // As many pairs as numslots asks for, so the counts agree and only the limit of 128
             // slots can refuse the file.
             std::string s;
             for (int i = 0; i < 129; ++i) s += "wheel00.lwo slot0\n";
             return s;
         }(),
         "wheelprop.txt: numslots 129 is more than the wheel's 128 slots"},
    };
    for (auto& c : cases) {
        numslots = c.slots;
        write("wheelprop.txt", c.text);
        EXPECT_EQ(expect_fatal(wheelprops_read).text, c.message);
        EXPECT_EQ(dir_depth(), 0);
        // Some cases fail after slots may have been filled; freeing them keeps one case from
        // reaching the next.
        wheelprops_free();
    }
    std::filesystem::remove(file("wheelprop.txt"));
    // numslots is still 129 from the last case, yet the missing file is what gets reported:
    // opening it comes before the check of the slot limit.
    EXPECT_EQ(expect_fatal(wheelprops_read).text,
              "can't open tokfile wheelprop.txt (No such file or directory)");
}

} // namespace
