// The stock costume as the game wears it: the scripts through the costume loader, every
// choice composed onto the standing skater of routine/stand.lws, the tinted skin and hair
// parts following the player's colours, the body types keeping the face rotation, and
// costume files written and read back below a user folder.
#include "app/config.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/skater.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "game/routine/catalogue.h"
#include "game/skater/look.h"
#include "tests/content/stock_data.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The hook leaves by an exception, so the code that raised the message does not run on. fatal_text
// catches it and turns it into text.
void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

// Runs fn with fatal messages turned into a returned text ("" when none came).
std::string fatal_text(const std::function<void()>& fn) {
    // The hook is in place only while fn runs and is then set back to null, not to an earlier
    // value, so an fn passed in here must not call fatal_text itself.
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

// At file scope because the message hook takes no argument through which a test could hand in a
// counter. SetUp zeroes it, and a test that provokes several messages zeroes it again itself.
int notices = 0;
void count_notice() {
    ++notices;
}

// Copies the composed 16-bit picture of one entry, width x height texels, or gives an empty vector
// when the entry has none. Being a copy, it stays as it was when the costume is composed again,
// which the before and after comparisons rely on.
std::vector<std::uint16_t> saved_of(int group, int entry) {
    const look_entry& e = look_groups[group].entries[entry];
    if (!e.saved) return {};
    return {e.saved, e.saved + static_cast<size_t>(e.width) * e.height};
}

// Null when the scene has no such model, so a renamed node shows up in the caller's check and not
// inside this lookup.
mat* scene_mat(const char* model, const char* surface) {
    tree* t = tree_find(scene_root, model);
    return t ? tree_mat(t, surface) : nullptr;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The look code keeps its state in globals, so the fixture brings them all to a known start before
// a test and again after it. Every test begins with choice 0 in all groups, body type 0 and only
// stand.lws loaded.
struct stock_costume : ::testing::Test {
    std::string user;
    void SetUp() override {
        // Clears what an earlier test may have left before anything is loaded on top of it.
        clean();
        tunables_reset();
        // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so
        // clean has to cope with a scene that was never loaded.
        ASSERT_TRUE(fs::exists(data_dir() + "/costume/skirt.scr")) << data_dir();
        data_root_set(fs::absolute(data_dir()).string().c_str());
        user = test_temp_dir();
        user_root_set(user.c_str());
        // dir_set chooses the folder for the loads after it, so each call has to stand right
        // before its own load: config for config.txt, routine for stand.lws.
        dir_set("config");
        config_apply("config.txt");
        dir_set("routine");
        scene_root = lws_load("stand.lws");
        dir_set("");
        // Has to follow config_apply, since the starting colours are taken from the tunables.
        look_colours_from_tunables();
        look_load_scripts();
        // Counting starts only now, so a test sees just the messages of its own steps.
        notices = 0;
        message_hooks.before_box = count_notice;
    }
    void TearDown() override {
        message_hooks.before_box = nullptr;
        clean();
        user_root_set("");
        tunables_reset();
        dir_set("");
    }
    static void clean() {
        look_release_scripts();
        look_release_all();
        look_forget_face_uvs();
        for (look_group& g : look_groups) g.choice = 0;
        look_body_type = 0;
        look_skirt_trans = 255;
        // The check and the reset to null let clean run twice in a row, as it does between two
        // tests, without freeing the tree a second time.
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
        lights_release();
        body_unmark();
        body_free_above_mark();
    }
};

TEST_F(stock_costume, scripts_offer_the_promised_choices) {
    EXPECT_GE(look_groups[look_leotard].count, 16);
    // Leotards come as designs of four variants each, so the choice number is design x 4 +
    // variant. A count that is no multiple of four would leave the last design incomplete.
    EXPECT_EQ(look_groups[look_leotard].count % 4, 0);
    EXPECT_GE(look_groups[look_skirt].count, 8);
    EXPECT_GE(look_groups[look_boots].count, 6);
    EXPECT_EQ(look_groups[look_face].count, 0) << "the face is no costume part";
    EXPECT_GE(look_groups[look_skin].count, 1);
    EXPECT_GE(look_groups[look_hair].count, 1);
    int sheer = 0;
    const token_list& skirts = look_groups[look_skirt].entries[0].script;
    // A leading '!' marks a see-through skirt. The two checks below want at least one of these and
    // at least one opaque skirt.
    for (int i = 0; i < skirts.count; ++i) sheer += skirts.tokens[i][0] == '!';
    EXPECT_GE(sheer, 1);
    EXPECT_LT(sheer, skirts.count);
    // The skin and hair parts are the tinted pictures.
    for (int g : {look_skin, look_hair})
        for (const look_entry& e : look_groups[g].entries) {
            std::string n = e.script.tokens[0];
            EXPECT_EQ(n.substr(n.size() - 4), ".pcx") << e.texture;
        }
}

TEST_F(stock_costume, choice_0_is_the_star_as_her_body_is_built) {
    // The pictures of choice 0 are the skater's own images, byte for byte, so she looks the
    // same before and after the create-skater screen composes her costume.
    const look_entry* parts[] = {
        &look_groups[look_leotard].entries[0],
        &look_groups[look_leotard].entries[1],
        &look_groups[look_skirt].entries[0],
    };
    // Two leotard parts, one skirt part and every boot part. The pointers go into the groups' own
    // entry lists, which stay unchanged during the test.
    std::vector<const look_entry*> all(std::begin(parts), std::end(parts));
    for (const look_entry& e : look_groups[look_boots].entries) all.push_back(&e);
    for (const look_entry* e : all) {
        // Works on a copy, since the '!' is a flag for the skirt and no part of the file name.
        std::string pic = e->script.tokens[0];
        if (pic[0] == '!') pic.erase(0, 1);
        // The skater's surface names its image in routine/, lower case without blanks.
        std::string own;
        // A surface called "Boot Left" would give "bootleft.tga". The cast to unsigned char is
        // needed because tolower is undefined for negative values.
        for (const char* c = e->texture; *c; ++c)
            if (*c != ' ') own += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        own += ".tga";
        EXPECT_EQ(file_bytes(data_dir() + "/costume/" + pic),
                  file_bytes(data_dir() + "/routine/" + own))
            << e->texture;
    }
}

TEST_F(stock_costume, start_up_prepares_the_skater_tree) {
    skater_tree = scene_root; // the standing move stands in for the merged catalogue tree
    // Set before the call, which has to carry the value over to the skirt's surface. 128 differs
    // from the 255 that clean sets, so a skirt left alone would fail.
    look_skirt_trans = 128;
    look_prepare_scene();
    // TearDown frees this tree through scene_root, so skater_tree must not go on pointing at it.
    skater_tree = nullptr;
    EXPECT_NE(tree_find(scene_root, "pitch null")->treeflags & MorphY, 0);
    EXPECT_EQ(scene_mat("skirt.lwo", "skirt")->mtrans, 128);
    for (int t = 0; t < body_type_count; ++t) {
        // Stops before a negative id could be used as an index into bodies.
        ASSERT_GE(look_body_type_id(t), 0);
        // The model numbers start at two: type 0 is skater2.lwo and type 3 is skater5.lwo.
        EXPECT_EQ(bodies[look_body_type_id(t)].name, "skater" + std::to_string(t + 2) + ".lwo");
    }
}

TEST_F(stock_costume, the_sample_faces_load_as_colour_pictures) {
    dir_set("faces");
    for (const char* f : {"sample1.jpg", "sample2.jpg", "sample3.tga"}) {
        int w = 0, h = 0;
        std::uint8_t* pic = image_load(f, &w, &h);
        ASSERT_NE(pic, nullptr) << f;
        EXPECT_EQ(w, 160) << f;
        EXPECT_EQ(h, 200) << f;
        // A greyscale JPEG would load black; a colour one has channels that differ.
        int coloured = 0;
        // Compares the first and third byte of each pixel. Of the 160 x 200 = 32000 pixels, more
        // than 16000 must differ.
        for (int i = 0; i < w * h; ++i) coloured += pic[i * 3] != pic[i * 3 + 2];
        EXPECT_GT(coloured, w * h / 2) << f;
        mem_free(pic);
    }
    dir_set("");
}

TEST_F(stock_costume, every_choice_composes_onto_the_skater_and_each_looks_different) {
    for (int g : {look_leotard, look_skirt, look_boots}) {
        look_group& grp = look_groups[g];
        // The texels of each earlier choice, so that a new one is compared with all before it and
        // not just with its neighbour.
        std::vector<std::vector<std::uint16_t>> seen;
        for (int k = 0; k < grp.count; ++k) {
            grp.choice = k;
            // look_apply_costume composes the saved copies and look_put_back writes them into the
            // textures. The texture check below needs both, in this order.
            ASSERT_EQ(fatal_text([] {
                          look_apply_costume();
                          look_put_back();
                      }),
                      "")
                << "group " << g << " choice " << k;
            // The texture now holds the saved copy.
            const look_entry& e = grp.entries[0];
            mat* m = scene_mat(e.model, e.texture);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(
                std::memcmp(m->pixelbase, e.saved, static_cast<size_t>(e.width) * e.height * 2), 0);
            // All parts of the group are strung together, so two choices count as different even
            // when only one part, such as one boot, differs.
            std::vector<std::uint16_t> all;
            for (size_t i = 0; i < grp.entries.size(); ++i) {
                std::vector<std::uint16_t> s = saved_of(g, static_cast<int>(i));
                all.insert(all.end(), s.begin(), s.end());
            }
            for (size_t j = 0; j < seen.size(); ++j)
                EXPECT_NE(all, seen[j]) << "group " << g << ": choices " << j << " and " << k;
            seen.push_back(all);
            if (g == look_skirt) {
                // Token k of the script belongs to choice k. With a '!' the skirt's surface must
                // go to 128, otherwise back to 255, even straight after a see-through one.
                const bool bang = grp.entries[0].script.tokens[k][0] == '!';
                EXPECT_EQ(scene_mat("skirt.lwo", "skirt")->mtrans, bang ? 128 : 255) << k;
            }
        }
        // Back to the stock choice, so the next group is tried on with the others unchanged.
        grp.choice = 0;
    }
}

TEST_F(stock_costume, the_buttons_step_a_group_and_show_it_at_once) {
    // The wanted numbers show the wrapping. Variant 3 of design 0 steps to variant 0 of the same
    // design. Choice 1 is design 0, so the design before it is the last of four, 3 x 4 = 12, with
    // variant 0. Skirts wrap from 0 to 7 and boots from 5 to 0. These rows therefore hold for
    // exactly 16 leotards, 8 skirts and 6 boots and must change with the scripts.
    struct {
        int group;
        choice_op op;
        int from, want;
    } cases[] = {
        {look_leotard, choice_op::next_variant, 3, 0},
        {look_leotard, choice_op::previous_design, 1, 12}, // the variant drops
        {look_skirt, choice_op::previous, 0, 7},
        {look_boots, choice_op::next, 5, 0},
    };
    for (auto& c : cases) {
        look_groups[c.group].choice = c.from;
        // Composes the starting choice first, so that the copy taken below is the picture of that
        // choice.
        look_apply_costume();
        look_put_back();
        const look_entry& e = look_groups[c.group].entries[0];
        std::vector<std::uint16_t> before = saved_of(c.group, 0);
        look_change(c.group, c.op);
        EXPECT_EQ(look_groups[c.group].choice, c.want) << c.group;
        EXPECT_EQ(curcost, c.want);
        EXPECT_NE(saved_of(c.group, 0), before) << c.group;
        mat* m = scene_mat(e.model, e.texture);
        // There is no look_put_back after look_change here: the step itself has to bring the new
        // picture onto the texture.
        EXPECT_EQ(std::memcmp(m->pixelbase, e.saved, static_cast<size_t>(e.width) * e.height * 2),
                  0);
    }
}

TEST_F(stock_costume, a_direct_picture_changes_the_texture_and_keeps_no_copy) {
    std::vector<std::uint8_t> red(16 * 16 * 3);
    // Three bytes a pixel in the order blue, green, red, so offset 2 is red and the other two stay
    // 0.
    for (size_t i = 0; i < red.size(); i += 3) red[i + 2] = 250;
    mat* m = scene_mat("skater2.lwo", "head");
    ASSERT_NE(m, nullptr);
    look_put_direct(red.data(), 16, 16, "skater2.lwo", "head");
    int w = 0, h = 0;
    // The texture has its own size, which need not be 16 x 16. The loop below goes over all of it,
    // so a picture that covered only a corner would fail.
    mat_texture_info(m, &w, &h, nullptr, nullptr);
    const std::uint16_t first = m->pixelbase[0];
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(m->pixelbase[i], first) << i;
    EXPECT_NE(first, 0) << "red is no colour key";
    EXPECT_EQ(look_groups[look_face].entries[0].saved, nullptr);
}

TEST_F(stock_costume, skin_and_hair_parts_show_every_picked_colour) {
    struct pick {
        look_rgb skin, hair;
    } picks[] = {{{236, 200, 170}, {40, 30, 20}}, {{96, 60, 40}, {240, 210, 120}}};
    // One list for each pick. The two picks differ in every channel, for skin and for hair alike.
    std::vector<std::uint16_t> skin_parts[2], hair_parts[2];
    for (int p = 0; p < 2; ++p) {
        skinred = picks[p].skin.r;
        skingreen = picks[p].skin.g;
        skinblue = picks[p].skin.b;
        hairred = picks[p].hair.r;
        hairgreen = picks[p].hair.g;
        hairblue = picks[p].hair.b;
        // Composing is enough here, because the test reads the saved copies and not the textures.
        look_apply_costume();
        for (int i = 0; i < 4; ++i) {
            auto s = saved_of(look_skin, i);
            skin_parts[p].insert(skin_parts[p].end(), s.begin(), s.end());
        }
        hair_parts[p] = saved_of(look_hair, 1);
    }
    // The loop below indexes both lists with one counter, so the sizes must agree first.
    ASSERT_EQ(skin_parts[0].size(), skin_parts[1].size());
    ASSERT_FALSE(skin_parts[0].empty());
    // ASSERT stops at the first texel that fails, where EXPECT would report thousands of them.
    for (size_t i = 0; i < skin_parts[0].size(); ++i)
        ASSERT_NE(skin_parts[0][i], skin_parts[1][i])
            << "skin texel " << i << " ignores the colour";
    ASSERT_FALSE(hair_parts[0].empty());
    for (size_t i = 0; i < hair_parts[0].size(); ++i)
        ASSERT_NE(hair_parts[0][i], hair_parts[1][i])
            << "hair texel " << i << " ignores the colour";
    // The hair ignores the skin colour: only the hair changes it.
    skinred = 10;
    // The hair colour is still that of the second pick, so the hair must come out the same to the
    // last texel.
    look_apply_costume();
    EXPECT_EQ(saved_of(look_hair, 1), hair_parts[1]);
}

TEST_F(stock_costume, body_types_keep_the_face_rotation) {
    look_load_body_types();
    // The unrotated coordinates of each body type's head.
    auto head_uvs = [](int type) {
        // Finds the surface called head in any letter case, then gathers the coordinates of every
        // group that uses it. They are returned as copies, so later rotations of the body do not
        // reach them.
        const body& b = bodies[look_body_type_id(type)];
        int head = -1;
        for (int i = 0; i < b.nmat; ++i)
            if (!strcasecmp(b.matnames[i], "head")) head = i;
        std::vector<texel> uv;
        for (int g = 0; g < b.ngroup; ++g)
            if (b.groups[g].mat == head)
                for (int i = 0; i < b.groups[g].nvert; ++i)
                    uv.push_back(b.texels[b.groups[g].vert + i]);
        return uv;
    };
    // Has to be filled before curfacerot is set, as every expected value below is worked out from
    // these unrotated coordinates.
    std::vector<texel> rest[body_type_count];
    for (int t = 0; t < body_type_count; ++t) {
        rest[t] = head_uvs(t);
        ASSERT_FALSE(rest[t].empty());
    }
    curfacerot = 90;
    // The second pass comes back to bodies that already carry the rotation. They must still be at
    // 90 degrees from rest and not at 180, so a rotation that added up would fail here.
    for (int pass = 0; pass < 2; ++pass)
        for (int t : {0, 2, 1, 3}) {
            look_body_type = t;
            look_apply_body_type(scene_root, 2);
            EXPECT_EQ(bodies[tree_find(scene_root, "skater2.lwo")->bodyid].name,
                      std::string("skater") + std::to_string(t + 2) + ".lwo");
            std::vector<texel> now = head_uvs(t);
            ASSERT_EQ(now.size(), rest[t].size());
            for (size_t i = 0; i < now.size(); ++i) {
                float u, v;
                // The expected value always starts from the rest coordinates, never from the last
                // result.
                face_rotate(rest[t][i].u, rest[t][i].v, 90, offu, offv, &u, &v);
                EXPECT_NEAR(now[i].u, u, 1e-5) << "type " << t << " pass " << pass;
                EXPECT_NEAR(now[i].v, v, 1e-5) << "type " << t << " pass " << pass;
            }
            tree* skirt = tree_find(scene_root, "skirt.lwo");
            // Compared exactly: the node must hold the table's value itself, not one multiplied
            // onto an earlier type's scale.
            EXPECT_EQ(skirt->scalemul.y, skirtscale[t][1]);
            EXPECT_EQ(skirt->posvel.x, skirtoffset[t][0]);
            EXPECT_EQ(tree_find(scene_root, "loconull")->scalemul.z, bodyscale[t][2]);
        }
    // The editor and the performance scale the skater themselves.
    look_apply_body_type(scene_root, 9);
    EXPECT_EQ(tree_find(scene_root, "loconull")->scalemul.x, 1.0f);
    curfacerot = 0;
    look_apply_face_rotation();
    // Type 3 was the last one applied above, so it is the body whose rotation is taken back here.
    std::vector<texel> back = head_uvs(3);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i].u, rest[3][i].u, 1e-6);
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    // The costume folder may not exist yet below the fresh user folder.
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the whole file is
    // written before a reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A 40 x 30 photograph in blue, green, red with a gradient to tell its rows apart.
void wear_photo() {
    // Releases the photograph worn before, as the pointer is overwritten below.
    face_photo_drop();
    face_photo.width = 40;
    face_photo.height = 30;
    face_photo.bgr = static_cast<std::uint8_t*>(mem_alloc(40 * 30 * 3));
    for (int i = 0; i < 40 * 30; ++i) {
        face_photo.bgr[i * 3] = static_cast<std::uint8_t>(20);
        // i / 40 is the row, as the integer division comes first. The last row, 29, gives 232,
        // which still fits a byte.
        face_photo.bgr[i * 3 + 1] = static_cast<std::uint8_t>(i / 40 * 8);
        face_photo.bgr[i * 3 + 2] = static_cast<std::uint8_t>(230);
    }
}

TEST_F(stock_costume, files_keep_the_whole_look_in_either_form) {
    look_load_body_types();
    const std::string costume_dir = user + "/costume/";
    // The long form: the header, then a JPEG of the photograph from byte 50.
    look_restore_star(scene_root, 2);
    look_groups[look_leotard].choice = 5;
    look_groups[look_skirt].choice = 3;
    look_groups[look_boots].choice = 2;
    look_body_type = 2;
    wear_photo();
    skinred = 101;
    hairblue = 77;
    cropsx0 = 8;
    cropsy1 = 100;
    curfacerot = 45;
    ASSERT_TRUE(costume_save("mine.cos"));
    std::vector<std::uint8_t> bytes = file_bytes(costume_dir + "mine.cos");
    // Makes sure that bytes 50 and 51, read next, exist. 0xFF 0xD8 is the marker that begins every
    // JPEG.
    ASSERT_GT(bytes.size(), 52u);
    EXPECT_EQ(bytes[50], 0xFF);
    EXPECT_EQ(bytes[51], 0xD8);
    // Saving must leave no second file beside the finished one.
    EXPECT_FALSE(fs::exists(costume_dir + "mine.cos.new"));
    int w = 0, h = 0;
    std::uint8_t* jpeg = jpeg_read((costume_dir + "mine.cos").c_str(), 50, &w, &h);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // The photograph went in red first: its red channel stays high.
    EXPECT_GT(jpeg[0], 200);
    // This buffer is given back with std::free, unlike the one from image_load, which goes to
    // mem_free.
    std::free(jpeg);
    // The photograph itself is back in its own order.
    EXPECT_EQ(face_photo.bgr[2], 230);

    // Wipes the look, so that the values checked after the load can only have come from the file.
    look_restore_star(scene_root, 2);
    EXPECT_EQ(face_photo.bgr, nullptr);
    EXPECT_EQ(skinred, star_skin.r);
    ASSERT_TRUE(costume_load("mine.cos", scene_root, 2));
    EXPECT_EQ(look_groups[look_leotard].choice, 5);
    EXPECT_EQ(look_groups[look_skirt].choice, 3);
    EXPECT_EQ(look_groups[look_boots].choice, 2);
    EXPECT_EQ(look_body_type, 2);
    EXPECT_EQ(face_photo.width, 40);
    EXPECT_EQ(face_photo.height, 30);
    EXPECT_EQ(skinred, 101);
    EXPECT_EQ(hairblue, 77);
    EXPECT_EQ(cropsx0, 8);
    EXPECT_EQ(cropsy1, 100);
    EXPECT_EQ(curfacerot, 45);

    // The short form keeps the star's face, colours and rotation, whatever was worn before.
    face_photo_drop();
    look_groups[look_boots].choice = 4;
    look_body_type = 1;
    // The photograph decides the form: with one worn the save writes the long form, without one
    // the short form of 20 bytes.
    ASSERT_TRUE(costume_save("plain.cos"));
    EXPECT_EQ(file_bytes(costume_dir + "plain.cos").size(), 20u);
    // Puts on a photograph, a skin colour and a rotation the file does not hold. The load has to
    // clear them and not just leave them alone.
    wear_photo();
    skinred = 3;
    curfacerot = 200;
    ASSERT_TRUE(costume_load("plain.cos", scene_root, 2));
    EXPECT_EQ(face_photo.bgr, nullptr);
    EXPECT_EQ(skinred, star_skin.r);
    EXPECT_EQ(curfacerot, 0);
    EXPECT_EQ(look_groups[look_boots].choice, 4);
    EXPECT_EQ(look_body_type, 1);
    // None of the saves and loads above may have raised a message.
    EXPECT_EQ(notices, 0);
}

TEST_F(stock_costume, a_file_that_cannot_be_worn_leaves_the_star_and_a_notice) {
    look_load_body_types();
    const std::string dir = user + "/costume/";
    costume_record r;
    r.leotard = 4;
    r.boots = 1;
    std::vector<std::uint8_t> good = costume_header(r);
    // Valid choices run from 0 to count - 1, so count itself is the smallest number that must be
    // refused.
    r.leotard = look_groups[look_leotard].count; // one past the script
    std::vector<std::uint8_t> past = costume_header(r);
    // A long header whose JPEG is of another size.
    look_restore_star(scene_root, 2);
    wear_photo();
    ASSERT_TRUE(costume_save("photo.cos"));
    // The damaged cases start from a file the game wrote itself, so each differs from a good one
    // only in the fault it is named after.
    std::vector<std::uint8_t> resized = file_bytes(dir + "photo.cos");
    // Changes the size in the header, which then no longer agrees with the 40 x 30 JPEG behind it.
    resized[16] = 41;
    std::vector<std::uint8_t> cut = file_bytes(dir + "photo.cos");
    // Shorter than the 50 bytes of the long header, so the header itself is incomplete.
    cut.resize(40);
    std::vector<std::uint8_t> no_jpeg = file_bytes(dir + "photo.cos");
    // Cutting to 50 keeps the whole header. Growing to 70 then adds 20 bytes of 0x5A where the
    // JPEG should begin.
    no_jpeg.resize(50);
    no_jpeg.resize(70, 0x5A);
    // A frame marker that never comes: the image data starts first.
    std::vector<std::uint8_t> no_frame = no_jpeg;
    // Start of image, then at once a start of scan with its length field, and no frame header in
    // between to give the picture's size.
    const std::uint8_t sos[] = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08};
    std::copy(std::begin(sos), std::end(sos), no_frame.begin() + 50);
    struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool worn;
    } cases[] = {
        {"a short form within the scripts", good, true},
        {"a leotard past the script", past, false},
        {"a photograph of another size than the header", resized, false},
        {"a long header cut short", cut, false},
        {"a long header with no JPEG after it", no_jpeg, false},
        {"a JPEG with no frame before its data", no_frame, false},
        {"ten bytes", std::vector<std::uint8_t>(10, 1), false},
    };
    for (auto& c : cases) {
        write_bytes(dir + "case.cos", c.bytes);
        // 7 and 3 are neither the good file's 4 and 1 nor the star's 0 and 0, so a load that left
        // the choices alone fails in every case.
        look_groups[look_leotard].choice = 7;
        look_groups[look_boots].choice = 3;
        wear_photo();
        // Each case is counted by itself: one message for a refused file, none for a good one.
        notices = 0;
        EXPECT_EQ(costume_load("case.cos", scene_root, 2), c.worn) << c.what;
        EXPECT_EQ(notices, c.worn ? 0 : 1) << c.what;
        EXPECT_EQ(look_groups[look_leotard].choice, c.worn ? 4 : 0) << c.what;
        EXPECT_EQ(look_groups[look_boots].choice, c.worn ? 1 : 0) << c.what;
        // Holds for both outcomes: the good file is a short form without a photograph, and a
        // refused file leaves the star, who wears none.
        EXPECT_EQ(face_photo.bgr, nullptr) << c.what;
    }
    // A file that is not there changes nothing.
    look_groups[look_boots].choice = 3;
    // Unlike a damaged file, which brings back the star, a missing one returns false and leaves
    // boots 3 on.
    EXPECT_FALSE(costume_load("absent.cos", scene_root, 2));
    EXPECT_EQ(look_groups[look_boots].choice, 3);
}

} // namespace
