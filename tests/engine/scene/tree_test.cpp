/*
 * Checks the node tree: making, finding, linking, animating, transforming, drawing, binding bones,
 * copying and freeing. Most tests build a few nodes with the named helper, run one walk over them
 * and look at the nodes or at the names a draw hook collected. Trees placed in scene_root are
 * freed by the fixture, while the others have to be freed by the test. Error cases run inside
 * expect_fatal, which hands back the message so that the test can go on with the same nodes. The
 * order of children matters in several places, because both the draw order and the light slots
 * follow from it.
 */
#include "engine/scene/scene.h"
#include "scene_fixture.h"
#include "tests/support/fatal_capture.h"

#include "app/files.h"
#include "app/paths.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using tree_ops = scene_test;

// By default the node has room for four children and no body, which is what -1 stands for.
tree* named(const char* name, int capacity = 4, int bodyid = -1) {
    tree* t = tree_new(capacity, bodyid);
    copy_bounded(t->name, name, sizeof t->name);
    return t;
}

TEST_F(tree_ops, new_node_defaults) {
    int id = box_body("prop.lwo");
    tree* t = tree_new(3, id);
    EXPECT_EQ(t->maxchildren, 3);
    EXPECT_EQ(t->bodyid, id);
    EXPECT_FLOAT_EQ(t->zoom, 2.0f);
    EXPECT_EQ(t->visible, 1);
    EXPECT_EQ(t->button, -1);
    EXPECT_FLOAT_EQ(t->scale.y, 1);
    EXPECT_FLOAT_EQ(t->scalemul.w, 1);
    EXPECT_FLOAT_EQ(t->fade, 1);
    ASSERT_NE(t->vcolours, nullptr);
    ASSERT_NE(t->xverts, nullptr);
    // box_body makes 8 vertices, so index 7 is the last valid one.
    t->vcolours[7] = 1; // the buffers span the body's vertices
    tree_free(t);
}

TEST_F(tree_ops, find_compares_bone_names_without_their_prefix) {
    tree* root = named("root");
    tree* mid = named("Middle");
    linkchildtoparent(mid, root);
    linkchildtoparent(named("b_004_hip"), mid);
    linkchildtoparent(named("b_04_knee"), mid);
    // Case is ignored, and a prefix of b_, three digits and an underscore is skipped in the node's
    // name only. The full name therefore finds nothing, and b_04_knee, with two digits, is
    // compared whole.
    EXPECT_STREQ(tree_find(root, "HIP")->name, "b_004_hip");
    EXPECT_EQ(tree_find(root, "b_004_hip"), nullptr);
    EXPECT_STREQ(tree_find(root, "b_04_knee")->name, "b_04_knee");
    EXPECT_EQ(tree_find(root, "middle"), mid);
    scene_root = root;
    EXPECT_EQ(tree_find_root("middle"), mid);
    // tree_find returns null for a missing name, but the search from scene_root treats it as
    // fatal.
    fatal_error f = expect_fatal([] { tree_find_root("nothing"); });
    EXPECT_EQ(f.caption, "Err");
    EXPECT_EQ(f.text, "can't find treename 'nothing'");
}

TEST_F(tree_ops, find_body_with_the_alternative_skater) {
    tree* root = named("root");
    linkchildtoparent(named("a", 1, box_body("skater2.lwo")), root);
    linkchildtoparent(named("b", 1, box_body("SkaterRoo.lwo")), root);
    scene_root = root;
    EXPECT_STREQ(tree_find_body("SKATER2.LWO")->name, "a");
    // With the hook answering true, a request for skater2.lwo is met by the node showing
    // SkaterRoo.lwo.
    scene_hooks.alt_skater = [] { return true; };
    EXPECT_STREQ(tree_find_body("skater2.lwo")->name, "b");
    fatal_error f = expect_fatal([] { tree_find_body("rink.lwo"); });
    EXPECT_EQ(f.text, "can't find treebodyname 'rink.lwo'");
}

TEST_F(tree_ops, linking_unlinking_and_their_messages) {
    // Room for exactly three children, so the fourth link below has to fail.
    tree* root = named("root", 3);
    tree* kids[3] = {named("first"), named("second"), named("third")};
    for (tree* k : kids) linkchildtoparent(k, root);
    tree* extra = named("extra");
    EXPECT_EQ(expect_fatal([&] { linkchildtoparent(extra, root); }).text,
              "not enough children for linkchildtoparent");
    EXPECT_EQ(expect_fatal([&] { linkchildtoparent(kids[0], extra); }).text,
              "child already linked");
    tree_unlink(kids[0]);
    ASSERT_EQ(root->nchild, 2);
    // The last child fills the gap, so unlinking changes the order: first, second, third becomes
    // third, second. Code that walks children while unlinking them must allow for this.
    EXPECT_EQ(root->children[0], kids[2]);
    EXPECT_EQ(root->children[1], kids[1]);
    EXPECT_EQ(expect_fatal([&] { tree_unlink(kids[0]); }).text, "no parent");
    kids[0]->parent = root; // claims a parent that does not list it
    EXPECT_EQ(expect_fatal([&] { tree_unlink(kids[0]); }).text, "can't find child");
    kids[0]->parent = nullptr;
    // This node is out of the tree and extra never got into it, so freeing root would not reach
    // either of them.
    tree_free(kids[0]);
    tree_free(extra);
    tree_free(root);
}

// Collects the names of drawn nodes in call order, adding /2 for the second pass and * for nodes
// drawn in camera space. The list is static because the hook is a plain function with no object
// behind it, so each test has to clear it first.
struct drawn_list {
    static std::vector<std::string> names;
    static void draw(tree* t, int pass) {
        names.push_back(std::string(t->name) + (pass == 2 ? "/2" : "") + (incamspace ? "*" : ""));
    }
};
std::vector<std::string> drawn_list::names;

// A node that asks for its own removal while it animates.
void kill_self(tree* t) {
    tree_kill(t);
}

TEST_F(tree_ops, killed_node_is_gone_before_the_draw_walk) {
    int id = box_body("prop.lwo");
    tree* root = named("root", 4);
    tree* a = named("a", 2, id);
    tree* doomed = named("doomed", 2, id);
    tree* b = named("b", 2, id);
    linkchildtoparent(a, root);
    linkchildtoparent(doomed, root);
    linkchildtoparent(b, root);
    linkchildtoparent(named("under", 1, id), doomed);
    // Runs during scene_animate, while the walk is still going over the children. The node is only
    // marked then and taken out later, so the walk keeps a valid list.
    doomed->animfn = kill_self;
    scene_root = root;
    drawn_list::names.clear();
    scene_hooks.draw_node = drawn_list::draw;
    // One pass only, so that each remaining node is listed once.
    showdrawpass2 = 0;
    scene_animate();
    scene_update();
    // The child called under goes too, as removal takes the whole subtree.
    EXPECT_EQ(drawn_list::names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(root->children[0], a); // the sweep keeps the order
    EXPECT_EQ(root->children[1], b);
}

TEST_F(tree_ops, draw_walk_switches_and_order) {
    int id = box_body("prop.lwo");
    tree* root = named("root", 4);
    tree* parent = named("parent", 2, id);
    tree* child = named("child", 1, id);
    tree* bone = named("bone", 1, id);
    tree* cam = named("camfixed", 1, id);
    bone->treeflags = Bone;
    cam->treeflags = Cammat;
    linkchildtoparent(parent, root);
    linkchildtoparent(child, parent);
    linkchildtoparent(bone, root);
    linkchildtoparent(cam, root);
    scene_root = root;
    scene_hooks.draw_node = drawn_list::draw;
    // A child is drawn before its parent, camera-space nodes come last, and the second pass
    // repeats the whole list. Bones appear only when showbones is set, and the root is absent
    // because it has no body.
    struct {
        int bones, pass2;
        std::vector<std::string> want;
    } cases[] = {
        {0, 0, {"child", "parent", "camfixed*"}},
        {1, 0, {"child", "parent", "bone", "camfixed*"}},
        {0, 1, {"child", "parent", "camfixed*", "child/2", "parent/2", "camfixed/2*"}},
    };
    for (auto& c : cases) {
        showbones = c.bones;
        showdrawpass2 = c.pass2;
        drawn_list::names.clear();
        tree_draw_pass();
        EXPECT_EQ(drawn_list::names, c.want);
    }
    // Hiding a node skips only that node; its child is still drawn.
    parent->visible = 0;
    showdrawpass2 = 0;
    showbones = 0;
    drawn_list::names.clear();
    tree_draw_pass();
    EXPECT_EQ(drawn_list::names, (std::vector<std::string>{"child", "camfixed*"}));
}

TEST_F(tree_ops, transform_walk_composes_parent_first) {
    tree* root = named("root");
    tree* a = named("a");
    tree* b = named("b");
    tree* c = named("c");
    linkchildtoparent(a, root);
    linkchildtoparent(b, a);
    linkchildtoparent(c, b);
    a->pos = {10, 0, 0, 1};
    a->rot = {0, 90, 0, 0};
    b->pos = {0, 0, 5, 1};
    b->scale = {2, 2, 2, 1};
    c->pos = {1, 0, 0, 1};
    c->treeflags = Cammat;
    scene_root = root;
    tree_transform_pass();
    // b's origin: a's heading 90 turns +z into +x.
    EXPECT_NEAR(b->world.m[3], 15, 1e-4f);
    EXPECT_NEAR(b->world.m[11], 0, 1e-4f);
    // Neither the parents' 15 nor c's own 1 shows up in the matrix.
    EXPECT_FLOAT_EQ(c->world.m[3], 0); // a Cammat subtree starts from the identity
    // The point is scaled to 2, turned from +x to -z and then moved by b's origin, giving (15, 0,
    // -2).
    vec p = tree_world_point(b, {1, 0, 0, 1});
    EXPECT_NEAR(p.x, 15, 1e-4f); // b's +x (scaled by 2) becomes -z
    EXPECT_NEAR(p.z, -2, 1e-4f);
    tree_animate(root);
}

TEST_F(tree_ops, animate_applies_velocities) {
    tree* t = named("t");
    t->posvel = {1, 2, 3, 0};
    t->rotvel = {0, 10, 0, 0};
    // Scale is multiplied on each tick while position and angle are added to: after two ticks x is
    // 1 * 2 * 2 = 4 and z is 0.5 * 0.5 = 0.25.
    t->scalemul = {2, 1, 0.5f, 1};
    tree_animate(t);
    tree_animate(t);
    EXPECT_FLOAT_EQ(t->pos.z, 6);
    EXPECT_FLOAT_EQ(t->rot.y, 20);
    EXPECT_FLOAT_EQ(t->scale.x, 4);
    EXPECT_FLOAT_EQ(t->scale.z, 0.25f);
    tree_free(t);
}

TEST_F(tree_ops, level_of_detail) {
    std::string dir = test_temp_dir();
    std::filesystem::create_directories(dir + "/config");
    // lod_load looks for config/lod.txt below this root, so it has to be set before the first
    // load.
    data_root_set(dir.c_str());
    auto write_lod = [&](const char* text) { std::ofstream(dir + "/config/lod.txt") << text; };
    tree* root = named("root");
    tree* crowd = named("Crowd");
    tree* rink = named("rink");
    linkchildtoparent(crowd, root);
    linkchildtoparent(rink, root);
    write_lod("# detail levels\ncrowd 3\nrink 1\n");
    lod_load();
    struct {
        int lod, crowd, rink;
    } cases[] = {{3, 1, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 0}};
    for (auto& c : cases) {
        // Both are shown again so that each case reflects its own level. The root is not set back
        // here, and the one case that hides it comes last.
        crowd->visible = rink->visible = 1;
        thelod = c.lod;
        lod_apply(root);
        EXPECT_EQ(crowd->visible, c.crowd) << "thelod " << c.lod;
        EXPECT_EQ(rink->visible, c.rink) << "thelod " << c.lod;
        EXPECT_EQ(root->visible, c.lod == 0 ? 0 : 1);
    }
    lod_free();
    // A name without its number is a fatal error.
    write_lod("crowd 3 rink\n");
    EXPECT_EQ(expect_fatal([] { lod_load(); }).text, "lod script not right");
    // Freed after a failed load too, so the next one starts with an empty table.
    lod_free();
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "n 1\n";
    write_lod(many.c_str());
    EXPECT_EQ(expect_fatal([] { lod_load(); }).text, "too many lods in lod.txt");
    lod_free();
    // A missing file ends in the token reader, inside "config": the stack is back at the root.
    std::filesystem::remove(dir + "/config/lod.txt");
    EXPECT_EQ(expect_fatal([] { lod_load(); }).text,
              "can't open tokfile lod.txt (No such file or directory)");
    // The error struck after the step into config, so without the unwinding a later relative path
    // would be resolved from the wrong folder.
    EXPECT_EQ(dir_depth(), 0);
    tree_free(root);
}

// A body whose vertices sit where the binding tests need them.
int point_body(const char* name, std::vector<vec> points) {
    int n = static_cast<int>(points.size());
    body_box_begin(n, 1, 0, 0, nullptr, name, 0);
    for (const vec& p : points) body_box_vertex(p.x, p.y, p.z, 0, 0);
    // The single face uses vertices 0 to 2, so the list needs at least three points.
    body_box_face(0, 1, 2);
    return body_box_end();
}

// No rest direction is set, so the bone runs along +z from restpos for restlen units.
tree* bone_node(const char* name, vec restpos, float restlen) {
    tree* t = named(name, 2);
    t->treeflags = Bone | Lws;
    t->restpos = restpos;
    t->restlen = restlen;
    return t;
}

TEST_F(tree_ops, binding_picks_the_nearest_bone_and_keeps_ties_on_the_first) {
    // Two parallel bones along +z at x = -1 and x = +1; the first vertex lies halfway.
    int id = point_body("skin.lwo", {{0, 0, 5, 1}, {1.2f, 0, 5, 1}, {-3, 0, 20, 1}});
    tree* skin = named("skin", 4, id);
    tree* b1 = bone_node("b_000_left", {-1, 0, 0, 1}, 10);
    tree* b2 = bone_node("b_001_right", {1, 0, 0, 1}, 10);
    linkchildtoparent(b1, skin);
    linkchildtoparent(b2, skin);
    // Vertex 0 is 1 unit from both bones and stays with the first. Vertex 1 is 0.2 from the right
    // one. Vertex 2 lies past both ends, at z = 20 against a length of 10, and the left end is
    // closer.
    tree_bind_bones(skin);
    const body& b = bodies[id];
    EXPECT_EQ(b.deformed, 2);
    EXPECT_EQ(skin->hasbones, 2);
    EXPECT_EQ(b.boneidx[0], 0);
    EXPECT_EQ(b.boneidx[1], 1);
    EXPECT_EQ(b.boneidx[2], 0);
    EXPECT_EQ(bones[0].nverts, 2);
    // The skin keeps pointers to its bones' world matrices, so it follows them without copying and
    // the bones must live as long as it does.
    EXPECT_EQ(skin->bonemats[1], &b2->world);
    // Positions become bone-local: the tie vertex is 1 to the right of the left bone.
    EXPECT_FLOAT_EQ(b.verts[0][0].x, 1);
    // The right bone starts at x = 1, so 1.2 becomes 0.2.
    EXPECT_FLOAT_EQ(b.verts[0][1].x, 0.2f);
    EXPECT_FLOAT_EQ(b.verts[0][2].z, 20);

    // A second tree showing the same body must have the same skeleton.
    tree* other = named("other", 4, id);
    // One bone against the two already stored with the body: the total is compared first.
    linkchildtoparent(bone_node("b_000_left", {0, 0, 0, 1}, 1), other);
    fatal_error f = expect_fatal([&] { tree_bind_bones(other); });
    EXPECT_EQ(f.caption, "bone err");
    EXPECT_EQ(f.text, "conflicting bone structures in 'skin.lwo', nchild orig 2, nchildnew 1");
    // Hanging the second bone below the first makes the total right but the shape wrong, so the
    // check for each bone reports index 0 with one child where it had none.
    linkchildtoparent(bone_node("b_001_right", {0, 0, 0, 1}, 1), other->children[0]);
    f = expect_fatal([&] { tree_bind_bones(other); });
    EXPECT_EQ(f.text, "conflicting heirarchy 'skin.lwo' at [0] nchild orig 0, nchildnew 1");
    tree_free(other);

    tree* copy = tree_dup_detached(skin);
    EXPECT_EQ(copy->hasbones, 2);
    // The copy must point at its own bones; with the original's it would move along with that tree
    // and dangle once it was freed.
    EXPECT_EQ(copy->bonemats[1], &copy->children[1]->world);
    tree_free(copy);
    tree_free(skin);
}

TEST_F(tree_ops, duplicating_a_light_gives_it_its_own_slot) {
    lws_scene s;
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "sun";
    light.intensity = lws_plain(0.5f);
    s.items.push_back(light);
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.zoom = lws_plain(3.2f);
    s.items.push_back(cam);
    tree* root = load_scene(s);
    ASSERT_EQ(ndirlights, 1);
    ASSERT_EQ(nlwscams, 1);
    // The copy registers its own light and camera, in slot 1 of each table.
    tree* copy = tree_dup_detached(root);
    EXPECT_EQ(ndirlights, 2);
    EXPECT_EQ(nlwscams, 2);
    EXPECT_EQ(dirlights[1].node, copy->children[0]);
    EXPECT_EQ(copy->children[0]->litidx, 1);
    EXPECT_FLOAT_EQ(dirlights[1].intensity, 0.5f);
    // Freeing the original first leaves the copy's slot intact and pointing at the copy.
    tree_free(root);
    // Slot 0 is closed up and the copy's light moves down into it. Its litidx has to change from 1
    // to 0 with the move, or the node would name a slot that is no longer in use.
    EXPECT_EQ(ndirlights, 1);
    EXPECT_EQ(nlwscams, 1);
    EXPECT_EQ(dirlights[0].node, copy->children[0]);
    EXPECT_EQ(copy->children[0]->litidx, 0);
    EXPECT_EQ(lwscams[0], copy->children[1]);
    tree_free(copy);
    EXPECT_EQ(ndirlights, 0);
    EXPECT_EQ(nlwscams, 0);
}

TEST_F(tree_ops, mat_lookup_and_hit_rect) {
    int id = box_body("panel.lwo", -1, -1, -1, 1, 1, 1);
    tree* t = named("panel", 1, id);
    // The box's surface is found under the name of its body, with case ignored.
    EXPECT_EQ(tree_mat(t, "PANEL.LWO"), &bodies[id].mats[0]);
    EXPECT_EQ(expect_fatal([&] { tree_mat(t, "glass"); }).text,
              "tree panel has no mat surf named 'glass'");
    tree* empty = named("empty");
    EXPECT_EQ(expect_fatal([&] { tree_mat(empty, "glass"); }).text,
              "tree empty has no body, surf 'glass'");
    int w, h, mid;
    uint16_t* pb;
    mat m = {};
    // Sizes are stored as powers of two: 1 << 5 = 32 wide and 1 << 3 = 8 high.
    m.mlogw = 5;
    m.mlogh = 3;
    m.mid = 7;
    mat_texture_info(&m, &w, &h, &mid, &pb);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(mid, 7);

    xres = 640;
    yres = 480;
    // No transform pass runs here, so the matrix the hit test reads is set by hand.
    t->modelview = matrix_identity;
    t->modelview.m[11] = 10; // the box 10 units in front of the eye
    // Corners project to 320 +- 640 * 0.5 / 9..11 and 240 +- 480 * 0.5 / 9..11.
    int area = tree_hit_rect(320, 240, t);
    // The near face at z = 9 gives the widest outline: 320 +- 35.6 is cut to 284 and 355, and 240
    // +- 26.7 to 213 and 266. Both edges count, so the area is 72 * 54 = 3888.
    EXPECT_EQ(area, (355 - 284 + 1) * (266 - 213 + 1));
    // A point outside the rectangle and a node without a body both give 0, so any other result
    // means a hit.
    EXPECT_EQ(tree_hit_rect(100, 240, t), 0);
    EXPECT_EQ(tree_hit_rect(320, 240, empty), 0);
    tree_free(t);
    tree_free(empty);
}

} // namespace
