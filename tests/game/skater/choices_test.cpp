// The pieces of the skater's look that are plain arithmetic: the palette tint, the costume
// choice steps, the face rotation and the costume file header.
#include "app/paths.h"
#include "content/writers/text_files.h"
#include "game/skater/look.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The channels are ints, so a failed comparison prints numbers where gtest would print a byte as a
// character.
struct rgb3 {
    int r, g, b;
};

// Tints a palette that is black except for one entry and returns that entry alone, so changes to
// other entries go unseen. The channels are cut to a byte on the way in, so value must lie in 0 to
// 255.
rgb3 tinted(const char* texture, int entry, rgb3 value, look_rgb skin, look_rgb hair) {
    std::uint8_t pal[256 * 3] = {};
    pal[entry * 3] = static_cast<std::uint8_t>(value.r);
    pal[entry * 3 + 1] = static_cast<std::uint8_t>(value.g);
    pal[entry * 3 + 2] = static_cast<std::uint8_t>(value.b);
    look_tint_palette(pal, texture, skin, hair);
    return {pal[entry * 3], pal[entry * 3 + 1], pal[entry * 3 + 2]};
}

TEST(palette_tint, entries_follow_the_skin_and_hair_rules) {
    // 128 is the neutral skin level, since a channel becomes value * skin / 128 rounded down. With
    // white, 100 gives 100 * 255 / 128 = 199, and 200 gives 398, which is capped at 255.
    const look_rgb grey{128, 128, 128}, white{255, 255, 255}, dark{2, 2, 2};
    const look_rgb hair{64, 32, 200};
    // The texture name picks the rule set and the entry number picks the rule within it, so the
    // cases sit on both sides of the borders. In the blend, grey skin turns 100 into (100 + 3 *
    // 128) / 4 = 121. With dark skin 20 gives (20 + 3 * 2) / 4 = 6, which the floor lifts to 8. On
    // entry 95 of a hair part, blue 255 * 200 / 128 passes 255 and is capped.
    struct {
        const char* what;
        const char* texture;
        int entry;
        rgb3 value;
        look_rgb skin;
        rgb3 want;
    } cases[] = {
        {"grey skin leaves an entry as it is", "armrt", 10, {200, 100, 40}, grey, {200, 100, 40}},
        {"white skin scales by 255/128, capped",
         "armrt",
         10,
         {200, 100, 40},
         white,
         {255, 199, 79}},
        {"skin parts never go below 8", "leglft", 0, {100, 3, 0}, dark, {8, 8, 8}},
        {"entry 28 is still tinted", "legrt", 28, {64, 64, 64}, white, {127, 127, 127}},
        {"entries 29-31 are kept", "armlft", 30, {10, 20, 30}, white, {10, 20, 30}},
        {"entries 32-63 blend three parts skin", "armrt", 40, {0, 100, 200}, grey, {96, 121, 146}},
        {"the blend also floors at 8", "armrt", 63, {0, 0, 20}, dark, {8, 8, 8}},
        {"entries past 63 of a skin part are kept", "armrt", 70, {1, 2, 3}, white, {1, 2, 3}},
        {"hair parts take skin on 0-28 with no floor", "hairtie", 5, {100, 3, 0}, dark, {1, 0, 0}},
        {"hair parts keep 32-63", "side", 40, {1, 2, 3}, white, {1, 2, 3}},
        {"hair parts take the hair colour on 64-95",
         "side",
         64,
         {128, 128, 128},
         grey,
         {64, 32, 200}},
        {"and on 95", "hairtie", 95, {256 / 2, 64, 255}, grey, {64, 16, 255}},
        {"hair parts keep 96 and above", "side", 96, {9, 9, 9}, white, {9, 9, 9}},
        {"a skin part keeps 64-95", "body", 80, {9, 9, 9}, white, {9, 9, 9}},
    };
    for (auto& c : cases) {
        rgb3 got = tinted(c.texture, c.entry, c.value, c.skin, hair);
        EXPECT_EQ(got.r, c.want.r) << c.what;
        EXPECT_EQ(got.g, c.want.g) << c.what;
        EXPECT_EQ(got.b, c.want.b) << c.what;
    }
}

// A leotard number packs design and variant as design * 4 + variant. With k = 5 and n = 12 that is
// design 1, variant 1: variant steps stay within 4 to 7, while design steps land on variant 0 of
// the neighbour. From 2, the previous design would start at -4, which wraps to 12 - 4 = 8.
TEST(costume_choices, steps_wrap_as_each_button_says) {
    struct {
        const char* what;
        int k, n;
        choice_op op;
        int want;
    } cases[] = {
        {"next", 2, 5, choice_op::next, 3},
        {"next wraps to 0", 4, 5, choice_op::next, 0},
        {"previous", 3, 5, choice_op::previous, 2},
        {"previous wraps to the last", 0, 5, choice_op::previous, 4},
        {"one choice stays", 0, 1, choice_op::next, 0},
        {"next variant within a design", 5, 12, choice_op::next_variant, 6},
        {"next variant to the design's last", 6, 12, choice_op::next_variant, 7},
        {"next variant wraps inside the design", 7, 12, choice_op::next_variant, 4},
        {"previous variant", 6, 12, choice_op::previous_variant, 5},
        {"previous variant wraps inside the design", 4, 12, choice_op::previous_variant, 7},
        {"next design drops the variant", 5, 12, choice_op::next_design, 8},
        {"next design wraps to the first", 9, 12, choice_op::next_design, 0},
        {"previous design", 9, 12, choice_op::previous_design, 4},
        {"previous design from 2 goes round to 8", 2, 12, choice_op::previous_design, 8},
        {"previous design from 0 goes round to 8", 0, 12, choice_op::previous_design, 8},
        {"previous design from exactly 4 is 0", 4, 12, choice_op::previous_design, 0},
    };
    for (auto& c : cases) EXPECT_EQ(choice_step(c.k, c.n, c.op), c.want) << c.what;
}

// Choice 1 is itself in range, so it is the count of 10 that stops the program: its last design
// would have only two variants and a step could land past the end.
TEST(costume_choices, leotard_steps_need_a_multiple_of_four) {
    for (choice_op op : {choice_op::next_design, choice_op::previous_design,
                         choice_op::next_variant, choice_op::previous_variant}) {
        fatal_error e = expect_fatal([&] { choice_step(1, 10, op); });
        EXPECT_EQ(e.caption, "err");
        EXPECT_EQ(e.text, "leatard not a multiple of 4!");
    }
    // The plain steps have no such rule.
    EXPECT_EQ(choice_step(9, 10, choice_op::next), 0);
}

// The offset (dp, dq) from the centre turns into (dp * cos + dq * sin, dq * cos - dp * sin). At 90
// degrees about (0.5, 0.5), the point (0.5, 0) has offset (0, -0.5), which becomes (-0.5, 0) and
// so lands on (0, 0.5). The last case gives v = -1, so results are not clamped to the 0 to 1
// range.
TEST(face_rotation, maps_about_the_centre) {
    struct {
        const char* what;
        float p, q;
        int deg;
        float cu, cv, u, v;
    } cases[] = {
        {"90 degrees takes the top middle to the left middle", 0.5f, 0.0f, 90, 0.5f, 0.5f, 0.0f,
         0.5f},
        {"0 degrees keeps the point", 0.2f, 0.7f, 0, 0.5f, 0.5f, 0.2f, 0.7f},
        {"180 degrees mirrors through the centre", 0.1f, 0.3f, 180, 0.5f, 0.5f, 0.9f, 0.7f},
        {"270 degrees", 0.5f, 0.0f, 270, 0.5f, 0.5f, 1.0f, 0.5f},
        {"the centre stays", 0.5f, 0.5f, 37, 0.5f, 0.5f, 0.5f, 0.5f},
        {"another centre", 1.0f, 0.0f, 90, 0.0f, 0.0f, 0.0f, -1.0f},
    };
    for (auto& c : cases) {
        // No case expects -9, so an output that is left unwritten fails the comparison.
        float u = -9, v = -9;
        face_rotate(c.p, c.q, c.deg, c.cu, c.cv, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-5) << c.what;
        EXPECT_NEAR(v, c.v, 1e-5) << c.what;
    }
}

// Writes each form, parses it into a fresh record and compares the two, then pins single bytes.
// The round trip alone would still pass if writer and parser changed their layout together, which
// would make costume files already saved unreadable.
TEST(costume_header, both_forms_read_back_what_was_written) {
    costume_record shortform;
    shortform.leotard = 5;
    shortform.skirt = 2;
    shortform.boots = 1;
    shortform.body = 3;
    // The copy shares the four choices with the short record. What makes it long is the face width
    // that follows, as a width of 0 selects the short form.
    costume_record longform = shortform;
    longform.face_width = 320;
    longform.face_height = 200;
    longform.skin = {1, 2, 3};
    longform.hair = {250, 251, 252};
    longform.crop[0] = 10;
    longform.crop[1] = 11;
    longform.crop[2] = 100;
    longform.crop[3] = 120;
    longform.facerot = 359;
    for (const costume_record& r : {shortform, longform}) {
        std::vector<std::uint8_t> bytes = costume_header(r);
        const int want = r.face_width ? costume_header_size : costume_short_size;
        ASSERT_EQ(static_cast<int>(bytes.size()), want);
        costume_record back;
        // The parser returns the size of the form it recognised, or 0 when the bytes do not hold a
        // whole one.
        EXPECT_EQ(costume_parse(bytes.data(), bytes.size(), &back), want);
        EXPECT_EQ(back.leotard, r.leotard);
        EXPECT_EQ(back.skirt, r.skirt);
        EXPECT_EQ(back.boots, r.boots);
        EXPECT_EQ(back.body, r.body);
        EXPECT_EQ(back.face_width, r.face_width);
        EXPECT_EQ(back.face_height, r.face_height);
        // In the long form these are the last and the first of the six colour bytes, so a shift at
        // either end of the run shows up here.
        EXPECT_EQ(back.hair.b, r.hair.b);
        EXPECT_EQ(back.skin.r, r.skin.r);
        EXPECT_EQ(std::memcmp(back.crop, r.crop, sizeof r.crop), 0);
        EXPECT_EQ(back.facerot, r.facerot);
        // One byte short of its form is no costume file.
        EXPECT_EQ(costume_parse(bytes.data(), bytes.size() - 1, &back), 0);
    }
    // The layout, byte by byte where the two forms differ.
    std::vector<std::uint8_t> l = costume_header(longform);
    EXPECT_EQ(l[0], 5);
    EXPECT_EQ(l[12], 3);
    // Numbers are stored low byte first: 320 is 0x140, so byte 16 holds 64 and byte 17 holds 1.
    EXPECT_EQ(l[16], 320 & 255);
    EXPECT_EQ(l[17], 320 >> 8);
    EXPECT_EQ(l[24], 1);
    // Skin takes bytes 24 to 26 and hair 27 to 29, one byte a channel in the order red, green,
    // blue.
    EXPECT_EQ(l[29], 252);
    EXPECT_EQ(l[30], 10);
    // The rotation needs its second byte, since 359 is 256 + 103.
    EXPECT_EQ(l[46], 359 & 255);
    EXPECT_EQ(l[47], 359 >> 8);
    std::vector<std::uint8_t> s = costume_header(shortform);
    // The short form still carries the four bytes of the face width. Their being zero tells a
    // reader that no face data follows.
    EXPECT_EQ(s[16] | s[17] | s[18] | s[19], 0);
}

// The counts are set by hand, standing in for loaded scripts. The check returns null for a record
// that fits, and each refused case spoils one rule of a record that otherwise passes, so no other
// rule can hide a failure.
TEST(costume_header, records_outside_the_scripts_are_refused) {
    look_groups[look_leotard].count = 12;
    look_groups[look_skirt].count = 8;
    look_groups[look_boots].count = 6;
    costume_record ok;
    ok.leotard = 11;
    ok.skirt = 7;
    ok.boots = 5;
    ok.body = 3;
    // The crop keeps its default values, which therefore have to form a valid, non-empty crop.
    costume_record face = ok;
    face.face_width = 64;
    face.face_height = 48;
    face.facerot = 359;
    struct {
        const char* what;
        costume_record r;
        bool fits;
    } cases[] = {
        {"the last choice of every script", ok, true},
        {"a face with its crop and rotation", face, true},
        {"a leotard past the script",
         [&] {
             auto r = ok;
             r.leotard = 12;
             return r;
         }(),
         false},
        {"a negative skirt",
         [&] {
             auto r = ok;
             r.skirt = -1;
             return r;
         }(),
         false},
        {"boots past the script",
         [&] {
             auto r = ok;
             r.boots = 6;
             return r;
         }(),
         false},
        {"body type 4",
         [&] {
             auto r = ok;
             r.body = 4;
             return r;
         }(),
         false},
        {"a negative face width",
         [&] {
             auto r = face;
             r.face_width = -5;
             return r;
         }(),
         false},
        {"a face of no height",
         [&] {
             auto r = face;
             // The positive width already announces a face, so the height has to be positive too.
             r.face_height = 0;
             return r;
         }(),
         false},
        {"a face too big for the reader",
         [&] {
             auto r = face;
             // 65536 * 65536 is 2 to the power 32, which does not fit in 32 bits and could wrap to
             // 0. A size limit has to hold for such a pair as well.
             r.face_width = r.face_height = 1 << 16;
             return r;
         }(),
         false},
        {"a crop past 127",
         [&] {
             auto r = face;
             r.crop[2] = 128;
             return r;
         }(),
         false},
        {"an empty crop",
         [&] {
             auto r = face;
             // Elements 0 and 2 are opposite edges of the crop, so equal values leave nothing
             // between them.
             r.crop[0] = r.crop[2];
             return r;
         }(),
         false},
        {"a rotation of 360",
         [&] {
             auto r = face;
             r.facerot = 360;
             return r;
         }(),
         false},
    };
    for (auto& c : cases) EXPECT_EQ(costume_check(c.r) == nullptr, c.fits) << c.what;
    // look_groups is global, so counts left here would carry over into later tests.
    for (look_group& g : look_groups) g.count = 0;
}

// Gives each test a data root of its own with a costume folder. Only scripts are written there,
// never the pictures they name.
struct scripts_on_disk : ::testing::Test {
    std::string root;
    void SetUp() override {
        root = test_temp_dir();
        std::filesystem::create_directories(root + "/costume");
        data_root_set(root.c_str());
        dir_set("");
    }
    // Runs after the tests with a fatal load too, so scripts read before the stop are released.
    // The choices are global and loading keeps those that still fit, so they are cleared by hand.
    void TearDown() override {
        look_release_scripts();
        for (look_group& g : look_groups) g.choice = 0;
        dir_set("");
    }
    // Replaces a script of the same name, which lets a test call all() first and then change
    // single files.
    void script(const std::string& texture, const std::string& text) const {
        write_text_file(root + "/costume/" + texture + ".scr", text);
    }
    // Every script with the given number of choices.
    void all(int n) const {
        for (const look_group& g : look_groups)
            for (const look_entry& e : g.entries) {
                std::string t;
                // Each line is one token and each token is one choice, so the script counts n.
                for (int i = 0; i < n; ++i) t += "pic" + std::to_string(i) + ".tga\n";
                script(e.texture, t);
            }
    }
};

TEST_F(scripts_on_disk, every_entry_of_a_group_needs_the_same_count) {
    all(4);
    // The comment line does not count, which leaves 3 choices against the 4 in the scripts all(4)
    // wrote. The error names the short script.
    script("SKATETOE", "# one boot short\na.tga\nb.tga\nc.tga\n");
    fatal_error e = expect_fatal([] { look_load_scripts(); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "mismatched numtgas in script 'SKATETOE.scr'");
}

TEST_F(scripts_on_disk, counts_come_from_the_scripts_and_a_stale_choice_falls_back) {
    all(4);
    // This makes three choices: the quoted text is a single token despite its space, and the
    // comment adds none.
    script("skirt", "# skirts\none.tga\n!two.tga 'three four'\n");
    // A script with nothing but a comment is valid and gives a count of 0, where a script that
    // cannot be opened is fatal.
    script("head", "# nothing\n");
    // Both choices are set before loading and are the last valid ones, 2 of 3 and 3 of 4, so an
    // off-by-one in the range check would reset them.
    look_groups[look_skirt].choice = 2;
    look_groups[look_leotard].choice = 3;
    look_load_scripts();
    EXPECT_EQ(look_groups[look_leotard].count, 4);
    EXPECT_EQ(look_groups[look_skirt].count, 3);
    EXPECT_EQ(look_groups[look_face].count, 0);
    EXPECT_EQ(look_groups[look_unused].count, 0);
    // The exclamation mark stays part of the token, so whoever uses the name has to deal with it.
    EXPECT_STREQ(look_groups[look_skirt].entries[0].script.tokens[1], "!two.tga");
    EXPECT_EQ(look_groups[look_skirt].choice, 2);
    EXPECT_EQ(look_groups[look_leotard].choice, 3);
    script("skirt", "one.tga\n");
    // The first set is released before the groups are filled again. The choice of 2 survives the
    // release, and the second load then finds it outside a count of 1 and sets it to 0.
    look_release_scripts();
    look_load_scripts();
    EXPECT_EQ(look_groups[look_skirt].choice, 0) << "choice 2 of one skirt";
}

TEST_F(scripts_on_disk, a_missing_script_and_a_missing_picture_are_fatal) {
    all(1);
    std::filesystem::remove(root + "/costume/side.scr");
    fatal_error e = expect_fatal([] { look_load_scripts(); });
    // rfind with position 0 matches only at the start, so the message may go on after the file
    // name.
    EXPECT_EQ(e.text.rfind("can't open tokfile side.scr", 0), 0u) << e.text;
    look_entry& torso = look_groups[look_leotard].entries[0];
    // The picture is looked up before anything is drawn, so the null first argument is not written
    // to. Drawing first would crash here instead of giving the message.
    e = expect_fatal([&] { look_compose(nullptr, 4, 4, torso); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "wheres the tga data! 'sizetexmat'");
}

} // namespace
