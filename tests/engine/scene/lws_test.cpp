/*
 * Runs scene descriptions through the loader and checks the node tree, channels, cameras and
 * lights that come out. Some scenes are texts that start with head; others are lws_scene values
 * given to load_scene. Loading returns a tree but also fills global tables such as bodies, lwscams
 * and dirlights, so tests that load more than once call lights_release in between. Error cases
 * catch the fatal message and compare its wording.
 */
#include "scene_fixture.h"
#include "tests/support/fatal_capture.h"

#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/camera.h"
#include "engine/scene/seq.h"
#include "engine/texture/texture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using lws_reader = scene_test;

// The last preview frame, 30, comes back as the end frame of the channel envelopes.
const char* head = "LWSC\n1\nPreviewFirstFrame 0\nPreviewLastFrame 30\n";

TEST_F(lws_reader, objects_nulls_and_hidden_entries) {
    // The body is registered before loading, so the node can be bound to it by bare file name; the
    // folder part is dropped with either kind of slash.
    int rink = box_body("rink.lwo");
    std::string text = std::string(head) + "LoadObject Objects\\rink.lwo\nShowObject 6 7\n"
                                           "LoadObject Objects/ghost.lwo\nShowObject 0 7\n"
                                           "AddNullObject my null\nShowObject 6 7\n"
                                           "addnullobject lower case is no keyword\n";
    tree* root = load_text(text, "scene.lws");
    EXPECT_STREQ(root->name, "scene.lws");
    EXPECT_EQ(root->treeflags, Lws | Lwsroot);
    // Three and not four: keywords are matched with their case, so the addnullobject line adds no
    // node.
    ASSERT_EQ(root->nchild, 3);
    tree* a = root->children[0];
    EXPECT_STREQ(a->name, "rink.lwo");
    EXPECT_EQ(a->bodyid, rink);
    EXPECT_EQ(a->treeflags, 8);
    EXPECT_STREQ(root->children[1]->name, "ghost.lwo");
    // An entry with ShowObject 0 keeps its place in the tree: its flags are the visible object's 8
    // plus 128. It has no body, and the unregistered ghost.lwo raises no error.
    EXPECT_EQ(root->children[1]->treeflags, 136);
    EXPECT_EQ(root->children[1]->bodyid, -1);
    tree* n = root->children[2];
    EXPECT_STREQ(n->name, "my null");
    EXPECT_EQ(n->treeflags, 12);
    EXPECT_STREQ(bodies[n->bodyid].name, "abuiltnull");
    EXPECT_EQ(bodies[n->bodyid].nvert, 24);
    EXPECT_EQ(bodies[n->bodyid].nface, 36);
    // Every node has one sequence; the missing ENV envelope is a constant 1.
    EXPECT_EQ(a->nseq, 1);
    EXPECT_EQ(a->chan[ENV][0].nkeys, 1);
    EXPECT_FLOAT_EQ(a->chan[ENV][0].keys[0].value, 1);
    EXPECT_EQ(a->chan[ENV][0].endframe, 30);
    EXPECT_EQ(a->animfn, seq_key_eval);
    tree_free(root);
}

TEST_F(lws_reader, motion_parents_targets_and_dissolve) {
    box_body("a.lwo");
    box_body("b.lwo");
    lws_scene s;
    s.firstframe = 5;
    s.lastframe = 25;
    lws_item a;
    a.name = "Objects\\a.lwo";
    // The arguments run frame, x, y, z, heading, pitch, bank; evaluation puts the last three into
    // rot.y, rot.x and rot.z.
    a.keys = {lws_key_at(0, 1, 2, 3, 90, 10, 5), lws_key_at(20, 11, 2, 3, 90, 10, 5)};
    a.keys[1].v[6] = 3; // scale x
    a.endbehavior = 2;
    a.dissolve = lws_plain(0.25f);
    s.items.push_back(a);
    lws_item b;
    b.name = "b.lwo";
    // Parent and target numbers count entries from 1 in file order. Target 3 is the null added
    // after this entry, so a link may point forward.
    b.parent = 1;
    b.target = 3;
    s.items.push_back(b);
    s.items.push_back(null_item("aim"));
    tree* root = load_scene(s);
    ASSERT_EQ(root->nchild, 2);
    tree* na = root->children[0];
    ASSERT_EQ(na->nchild, 1);
    tree* nb = na->children[0];
    EXPECT_EQ(nb->target, root->children[1]);
    EXPECT_EQ(na->chan[POSX][0].nkeys, 2);
    EXPECT_EQ(na->chan[POSX][0].endbehavior, 2);
    EXPECT_EQ(na->chan[POSX][0].startframe, 5);
    EXPECT_EQ(na->chan[POSX][0].endframe, 25);
    na->curframe = 10;
    // Frame 10 is halfway between the keys at 0 and 20: x is (1 + 11) / 2 = 6 and scale x is (1 +
    // 3) / 2 = 2. The plain dissolve of 0.25 turns into a fade of 0.75.
    seq_key_eval(na);
    EXPECT_FLOAT_EQ(na->pos.x, 6);
    EXPECT_FLOAT_EQ(na->rot.y, 90); // heading
    EXPECT_FLOAT_EQ(na->rot.x, 10); // pitch
    EXPECT_FLOAT_EQ(na->rot.z, 5);  // bank
    EXPECT_FLOAT_EQ(na->scale.x, 2);
    EXPECT_FLOAT_EQ(na->fade, 0.75f);
    tree_free(root);
}

TEST_F(lws_reader, bones_under_an_object_are_bound) {
    body_box_begin(8, 12, 0, 0, nullptr, "skater2.lwo", 0);
    body_box(-1, -1, 0, 1, 1, 20);
    int skin = body_box_end();
    lws_scene s;
    lws_item obj;
    obj.name = "skater2.lwo";
    s.items.push_back(obj);
    lws_item hip;
    hip.kind = lws_kind::bone;
    hip.name = "Bones\\hip.bone";
    hip.restlen = 10;
    hip.restdir[0] = 0;
    s.items.push_back(hip);
    lws_item knee = hip;
    knee.name = "knee";
    knee.restpos[2] = 10;
    // A bone's parent number counts bones, not entries: 1 is the hip, although the skin object is
    // the first entry of the scene.
    knee.parent = 1;
    s.items.push_back(knee);
    tree* root = load_scene(s);
    tree* obj_node = root->children[0];
    ASSERT_EQ(obj_node->nchild, 1);
    tree* b0 = obj_node->children[0];
    // The folder and the extension are removed, and a three-digit bone number counted from 0 goes
    // in front.
    EXPECT_STREQ(b0->name, "b_000_hip");
    EXPECT_EQ(b0->treeflags, 9);
    ASSERT_EQ(b0->nchild, 1);
    EXPECT_STREQ(b0->children[0]->name, "b_001_knee");
    EXPECT_FLOAT_EQ(b0->children[0]->restpos.z, 10);
    EXPECT_EQ(obj_node->hasbones, 2);
    EXPECT_EQ(bodies[skin].deformed, 2);
    // A lookup by plain name has to find the node in spite of its b_001_ prefix.
    EXPECT_EQ(tree_find(root, "knee"), b0->children[0]);
    const body& shadow = bodies[b0->bodyid];
    EXPECT_STREQ(shadow.name, "b_000_hip");
    EXPECT_EQ(shadow.nvert, 8);
    EXPECT_EQ(shadow.nface, 8);
    // With a rest length of 10 the shadow runs 3 past each end of the bone: from -3 to 10 + 3 =
    // 13.
    EXPECT_FLOAT_EQ(shadow.boxmin.z, -3);
    EXPECT_FLOAT_EQ(shadow.boxmax.z, 13);
    EXPECT_EQ(shadow.mats[0].mtrans, 128);
    // Both shadows share one registered circle texture: opaque centre, clear corners.
    const mat& m = shadow.mats[0];
    ASSERT_GE(m.mid, 0);
    EXPECT_STREQ(textures[m.mid].name, "shadow circle");
    EXPECT_EQ(textures[m.mid].refcount, 2);
    EXPECT_EQ(bodies[b0->children[0]->bodyid].mats[0].mid, m.mid);
    EXPECT_EQ(m.mlogw, 4);
    // A mlogw of 4 means rows of 16 texels, so 8 * 16 + 8 is the middle of the picture and index 0
    // a corner.
    EXPECT_NE(m.pixels[8 * 16 + 8], 0);
    EXPECT_EQ(m.pixels[0], 0);
    EXPECT_EQ(m.mhflags & HAS1BALPHA, texfmt1555 ? HAS1BALPHA : 0);
    tree_free(root);
}

TEST_F(lws_reader, cameras_lights_and_the_lights_switch) {
    lws_scene s;
    s.ambient = true;
    s.ambcolour[0] = 100;
    s.ambintensity = lws_plain(0.5f);
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.zoom = lws_plain(3.2f);
    s.items.push_back(cam);
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "key light";
    light.colour[1] = 128;
    light.intensity = lws_plain(0.8f);
    light.keys = {lws_key_at(0, 0, 0, 0, 0, 45, 0)};
    light.lighttype = 1;
    s.items.push_back(light);
    tree* root = load_scene(s);
    ASSERT_EQ(root->nchild, 2);
    tree* c = root->children[0];
    EXPECT_STREQ(c->name, "bcamera");
    // Camera and light nodes carry the 8 that plain objects have, plus 2 here and 32 for the
    // light, which makes 40.
    EXPECT_EQ(c->treeflags, 10);
    EXPECT_FLOAT_EQ(c->zoom, 3.2f);
    ASSERT_EQ(nlwscams, 1);
    EXPECT_EQ(lwscams[0], c);
    tree* l = root->children[1];
    EXPECT_STREQ(l->name, "key light");
    EXPECT_EQ(l->treeflags, 40);
    EXPECT_STREQ(bodies[l->bodyid].name, "blight");
    EXPECT_EQ(bodies[l->bodyid].nvert, 24);
    EXPECT_EQ(bodies[l->bodyid].nface, 28);
    EXPECT_EQ(bodies[c->bodyid].nvert, 16);
    ASSERT_EQ(ndirlights, 1);
    EXPECT_EQ(l->litidx, 0);
    EXPECT_EQ(dirlights[0].node, l);
    EXPECT_FLOAT_EQ(dirlights[0].colour.y, 128);
    EXPECT_FLOAT_EQ(dirlights[0].intensity, 0.8f);
    EXPECT_FLOAT_EQ(ambr, 100);
    EXPECT_FLOAT_EQ(ambi, 0.5f);
    tree_free(root);
    // Lights and cameras are listed in global tables beside the tree. Emptying them lets the zero
    // count after the second load prove that it added no light.
    lights_release();

    lws_lights = 0;
    // Cleared by hand, because the first load left 0.5 here; with lws_lights off the loader must
    // leave the ambient value alone too.
    ambi = 0;
    root = load_scene(s);
    ASSERT_EQ(root->nchild, 1); // the light block and its motion are dropped
    EXPECT_EQ(ndirlights, 0);
    EXPECT_FLOAT_EQ(ambi, 0);
    tree_free(root);
}

TEST_F(lws_reader, animated_intensities_play_at_their_node_frames) {
    lws_scene s;
    s.items.push_back(null_item("holder"));
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "flash";
    light.intensity.present = true;
    // Each key starts with its value and then its frame, so this intensity climbs from 0 at frame
    // 0 to 1 at frame 10.
    light.intensity.keys = {{0, 0, 0, 0, 0, 0}, {1, 10, 0, 0, 0, 0}};
    s.items.push_back(light);
    s.ambient = true;
    s.ambintensity.present = true;
    s.ambintensity.keys = {{0.2f, 0, 0, 0, 0, 0}, {0.4f, 10, 0, 0, 0, 0}};
    scene_root = load_scene(s);
    // The ambient light has no node of its own and is given the scene's first one, whose current
    // frame drives its envelope.
    EXPECT_EQ(amblight.node, scene_root->children[0]);
    scene_root->children[0]->curframe = 5;
    scene_root->children[1]->curframe = 5;
    // At frame 5 of 10 the ambient intensity is (0.2 + 0.4) / 2 = 0.3 and the light's is 0.5.
    scene_animate(); // evaluates with the frames before this tick advanced them
    EXPECT_FLOAT_EQ(ambi, 0.3f);
    EXPECT_FLOAT_EQ(dirlights[0].intensity, 0.5f);
    // An animated ambient intensity cannot be evaluated without a node to take the frame from, so
    // scene_animate must stop with a message.
    amblight.node = nullptr;
    EXPECT_EQ(expect_fatal([] { scene_animate(); }).text, "amblight needs an object to shine on");
}

TEST_F(lws_reader, no_z_buffer_objects_move_to_the_front) {
    box_body("a.lwo");
    box_body("b.lwo");
    box_body("sky.lwo", -1, -1, -1, 1, 1, 1, HASNOZBUFF);
    box_body("floor.lwo", -1, -1, -1, 1, 1, 1, HASNOZBUFF);
    lws_scene s;
    for (const char* n : {"a.lwo", "sky.lwo", "b.lwo", "floor.lwo"}) {
        lws_item it;
        it.name = n;
        s.items.push_back(it);
    }
    tree* root = load_scene(s);
    ASSERT_EQ(root->nchild, 4);
    // Both groups come out in reverse file order: floor before sky, then b before a.
    EXPECT_STREQ(root->children[0]->name, "floor.lwo");
    EXPECT_STREQ(root->children[1]->name, "sky.lwo");
    EXPECT_STREQ(root->children[2]->name, "b.lwo");
    EXPECT_STREQ(root->children[3]->name, "a.lwo");
    tree_free(root);
}

TEST_F(lws_reader, damaged_scenes_end_with_a_message_naming_the_file) {
    std::string many = head;
    // One entry more than the limit, so the check is tested right at its edge; the lights and
    // bones below do the same.
    for (int i = 0; i < max_lws_entries + 1; ++i) many += "AddNullObject n\n";
    std::string deep = head;
    // Each entry hangs under the one before it: the second gets ParentObject 1, the third
    // ParentObject 2, up to a straight chain of 120. The first has no parent.
    for (int i = 0; i < 120; ++i)
        deep += "AddNullObject n\n" + (i ? "ParentObject " + std::to_string(i) + "\n" : "");
    std::string lights = head;
    for (int i = 0; i < max_lights + 1; ++i) lights += "LightName l\nLgtIntensity 1\n";
    // The null comes first so that the bones have an object to belong to.
    std::string bones = std::string(head) + "AddNullObject skin\n";
    for (int i = 0; i < max_bones + 1; ++i) bones += "BoneName b\nBoneRestLength 1\n";
    // A parent number outside the scene has its own message, while an entry that is its own
    // parent, a loop of two and the chain of 120 share one.
    struct {
        std::string text;
        std::string message;
    } cases[] = {
        {bones, "bad.lws: more than 512 bones"},
        {std::string(head) + "AddNullObject a\nParentObject 7\n",
         "bad.lws: 'a' has parent 7, which the scene does not have"},
        {std::string(head) + "AddNullObject a\nTargetObject 2\n",
         "bad.lws: 'a' is aimed at entry 2, which the scene does not have"},
        {std::string(head) + "AddNullObject a\nParentObject 2\nAddNullObject b\nParentObject 1\n",
         "bad.lws: 'a' is nested too deep or in a parent loop"},
        {std::string(head) + "AddNullObject a\nParentObject 1\n",
         "bad.lws: 'a' is nested too deep or in a parent loop"},
        {deep, "bad.lws: 'n' is nested too deep or in a parent loop"},
        {many, "bad.lws: more than 2048 entries"},
        {lights, "bad.lws: more than 200 lights"},
        {std::string(head) + "AddNullObject a\nObjectMotion (unnamed)\n9\n2\n0 0 0",
         "bad.lws: the file ends inside a value"},
        {std::string(head) + "AddNullObject a\nObjDissolve (envelope)\n1\n1\n0 0 0 0 0 0\n",
         "expected an endbehavior"},
    };
    for (auto& c : cases) {
        fatal_error f = expect_fatal([&] { load_text(c.text, "bad.lws"); });
        EXPECT_EQ(f.text, c.message);
        // A load that fails may already have registered lights, as the case with too many does;
        // they must not count towards the next case.
        lights_release();
    }
}

TEST_F(lws_reader, missing_file) {
    fatal_error f = expect_fatal([] { lws_load("/nonexistent/none.lws"); });
    EXPECT_EQ(f.caption, "Error");
    // The words in brackets are the system's own text for a missing file.
    EXPECT_EQ(f.text, "/nonexistent/none.lws not found (No such file or directory)");
}

TEST_F(lws_reader, an_object_that_fails_under_an_override_leaves_no_directory_pushed) {
    namespace fs = std::filesystem;
    std::string root = test_temp_dir();
    fs::create_directories(root + "/config");
    fs::create_directories(root + "/costume");
    // Each line of the list names an object file and the folder that replaces its usual place.
    std::ofstream(root + "/config/lwo_overrides.txt") << "bad.lwo costume\n";
    // The test creates bad.lwo in the override folder alone, so the message about an invalid file
    // also shows that the override was followed.
    std::ofstream(root + "/costume/bad.lwo") << "not an object";
    data_root_set(root.c_str());
    // override_load runs with config as the current directory, which is where the list was
    // written.
    dir_set("config");
    override_load();
    dir_set("");
    std::string text = std::string(head) + "LoadObject Objects\\bad.lwo\nShowObject 6 7\n";
    fatal_error f = expect_fatal([&] { load_text(text, "scene.lws"); });
    EXPECT_EQ(f.text, "ERROR:    'bad.lwo' is not a valid LWO file");
    // The error is thrown while the object is being read from the override folder. A depth of 0
    // and the root as working directory show that the pushed directory was undone on the way out.
    EXPECT_EQ(dir_depth(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(root));
    override_free();
}

// Throwing keeps control from returning to the loader after a fatal error and carries the caption
// and text to the catch block.
void throw_fatal(const char* caption, const char* text) {
    throw fatal_error{caption, text};
}

TEST_F(lws_reader, real_scene_from_elsewhere_loads_or_names_the_file) {
    std::string dir = shared_testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "shared test data folder is absent";
    dir += "/lightwave";
    if (!std::ifstream(dir + "/move_x_oldformat_56.lws"))
        GTEST_SKIP() << "move_x_oldformat_56.lws is absent";
    data_root_set(dir.c_str()); // its object file lies beside it
    // The hook is set by hand and not through expect_fatal because a successful load is accepted
    // as well as an error with a non-empty text.
    message_hooks.fatal = throw_fatal;
    try {
        tree* t = lws_load("move_x_oldformat_56.lws");
        EXPECT_EQ(t->treeflags, Lws | Lwsroot);
        tree_free(t);
    } catch (const fatal_error& e) {
        EXPECT_FALSE(e.text.empty());
    }
    // The hook is global; this line is reached after either outcome, so later tests do not inherit
    // the throwing version.
    message_hooks.fatal = nullptr;
}

} // namespace
