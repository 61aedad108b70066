#include "scene_fixture.h"
#include "tests/support/fatal_capture.h"

#include "app/input.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"

#include <cmath>

namespace {

using cameras = scene_test;
using lights = scene_test;

void expect_matrix_near(const matrix& a, const matrix& b, float eps = 1e-4f) {
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

tree* node(const char* name, int capacity = 4, int bodyid = -1) {
    tree* t = tree_new(capacity, bodyid);
    copy_bounded(t->name, name, sizeof t->name);
    return t;
}

// A scene root with one camera node placed and turned.
tree* camera_scene() {
    tree* root = node("root");
    tree* cam = node("cam");
    cam->treeflags = Camera | Lws;
    cam->pos = {5, 10, -50, 1};
    cam->rot = {10, 30, 0, 0};
    cam->zoom = 3.2f;
    linkchildtoparent(cam, root);
    scene_root = root;
    camera_add(cam);
    return root;
}

TEST_F(cameras, attached_reset_camera_is_the_inverse_of_the_node) {
    camera_scene();
    cammode = 2;
    camattach = 0;
    camtx = 4; // reset mode zeroes the low-level camera every frame
    camera_update();
    EXPECT_EQ(camfree, 0);
    EXPECT_EQ(camtx, 0);
    tree_transform_pass();
    EXPECT_FLOAT_EQ(camzoom, 3.2f);
    matrix p = matrix_identity, inv = curcam->world, want;
    float zb = zbscale[0];
    p.m[0] = 0.75f * zb * camzoom;
    p.m[5] = -camaspect * zb * camzoom;
    p.m[10] = zb;
    matrix_invert(inv);
    matrix_mul(p, inv, want);
    expect_matrix_near(cammatrix, want);
    expect_matrix_near(camreflect, matrix_identity, 0);
    EXPECT_FLOAT_EQ(camfixed.m[0], 0.75f * zb * fixedcamzoom);
}

TEST_F(cameras, empty_list_falls_back_to_the_free_camera) {
    scene_root = node("root");
    camattach = 0;
    cammode = 2;
    camera_update();
    EXPECT_EQ(camfree, 1);
    camzoom = 3.0f;
    cmangy = 0;
    tree_transform_pass();
    matrix v;
    matrix_view({0, 0, 0, 0}, {0, 0, 0, 0}, v);
    expect_matrix_near(camview, v, 0);
    EXPECT_FLOAT_EQ(cammatrix.m[0], 0.75f * zbscale[0] * 3.0f);
}

TEST_F(cameras, wanted_camera_index_is_clamped) {
    tree* root = camera_scene();
    tree* second = node("second");
    second->treeflags = Camera | Lws;
    linkchildtoparent(second, root);
    camera_add(second);
    struct {
        int want, got;
    } cases[] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}};
    for (auto& c : cases) {
        curlwscam = c.want;
        camera_update();
        EXPECT_EQ(curlwscam, c.got);
        EXPECT_EQ(curcam, lwscams[c.got]);
    }
}

TEST_F(cameras, attachment_change_and_modes) {
    camera_scene();
    camattach = 1; // attachroot forces fly on the change
    cammode = 2;
    camera_update();
    EXPECT_EQ(cammode, 1);
    EXPECT_EQ(camfree, 1);
    camtx = 7;
    cmangy = 20;
    camattach = 0;
    cammode = 5;     // a mode that does nothing
    camera_update(); // back to attachlws: the low-level camera is zeroed once
    EXPECT_EQ(camtx, 0);
    EXPECT_EQ(cmangy, 0);
    camtx = 7;
    camera_update();
    EXPECT_EQ(camtx, 7);

    // lookat with the mouse centred: angles 0, camera at (0, lookaty, -distance).
    xres = 640;
    yres = 480;
    globalmx = 320;
    globalmy = 240;
    camtx = 0, camty = 10, camtz = -50;
    lookaty = 10;
    cammode = 0;
    camera_update();
    EXPECT_FLOAT_EQ(cmangp, 0);
    EXPECT_FLOAT_EQ(cmangy, 0);
    EXPECT_NEAR(camtx, 0, 1e-4f);
    EXPECT_NEAR(camty, 10, 1e-4f);
    EXPECT_NEAR(camtz, -50, 1e-4f); // the orbit distance 50 is kept

    // The distance stays within 0 .. 2.8e7.
    int& left = keystate[input_mouse0];
    int& right = keystate[input_mouse0 + 1];
    left = 1;
    camspeed = 100;
    camera_update();
    EXPECT_NEAR(camtz, 0, 1e-4f);
    right = 1;
    left = 0;
    camspeed = 1e8f;
    camera_update();
    EXPECT_NEAR(camtz, -2.8e7f, 1);

    // fly: the left button moves along the view direction.
    globalmx = 10;
    cammode = 1;
    camtx = camty = camtz = 0;
    cmangp = cmangy = 0;
    left = 1;
    right = 0;
    camspeed = 2;
    camera_update();
    EXPECT_EQ(globalmx, 320); // entering fly centres the mouse, so the angles stay
    EXPECT_FLOAT_EQ(cmangy, 0);
    EXPECT_NEAR(camtz, 2, 1e-5f);
}

TEST_F(cameras, aim_turns_towards_the_target) {
    tree* root = camera_scene();
    tree* cam = curcam = lwscams[0];
    camfree = 0;
    cam->pos = {0, 0, 0, 1};
    cam->rot = {33, 44, 7, 0};
    tree* target = node("target");
    linkchildtoparent(target, root);
    cam->target = target;
    struct {
        vec at;
        float pitch, heading;
    } cases[] = {
        {{0, 0, 20, 1}, 0, 0},
        {{20, 0, 0, 1}, 0, 90},
        {{0, 20, 20, 1}, -45, 0},
    };
    for (auto& c : cases) {
        target->pos = c.at;
        camera_aim();
        EXPECT_NEAR(cam->rot.x, c.pitch, 1e-3f);
        EXPECT_NEAR(cam->rot.y, c.heading, 1e-3f);
        EXPECT_FLOAT_EQ(cam->rot.z, 7); // the bank is kept
    }
    vec ang = {0, 0, 3, 0};
    aim_angles({1, 1, 1, 1}, {1, 11, 11, 1}, ang);
    EXPECT_NEAR(ang.x, -45, 1e-3f);
    EXPECT_NEAR(ang.y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(ang.z, 3);
}

TEST_F(cameras, reflection_follows_the_low_level_heading) {
    camfree = 1;
    cmangy = 180;
    camera_matrices();
    matrix want;
    matrix_from_angles_inv({0, 90 * deg_to_rad, 0, 0}, want);
    expect_matrix_near(camreflect, want, 1e-5f);
}

TEST_F(lights, code_lights_get_unit_directions) {
    struct {
        vec in, out;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 5, 0}, {0, 0, 1, 0}},
        {{0, 0.005f, 0, 0}, {1, 0, 0, 0}},
        {{3, 4, 0, 0}, {0.6f, 0.8f, 0, 0}},
    };
    for (auto& c : cases) {
        ndirlights = 0;
        int i = light_add(255, 255, 255, 1, c.in.x, c.in.y, c.in.z);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(ndirlights, 1);
        lights_prepare();
        EXPECT_NEAR(dirlights[0].dir.x, c.out.x, 1e-6f);
        EXPECT_NEAR(dirlights[0].dir.y, c.out.y, 1e-6f);
        EXPECT_NEAR(dirlights[0].dir.z, c.out.z, 1e-6f);
    }
}

// One box facing the lights; its corners' normals point away from the centre.
struct lit_scene {
    tree* root;
    tree* box;
    lit_scene() {
        root = node("root");
        body_box_begin(3, 1, 0, 0, nullptr, "tri.lwo", USELIGHTS);
        body_box_vertex(0, 0, 0, 0, 0);
        body_box_vertex(1, 0, 0, 0, 0);
        body_box_vertex(0, 1, 0, 0, 0);
        body_box_face(0, 1, 2);
        int id = body_box_end();
        box = node("tri", 1, id);
        linkchildtoparent(box, root);
        scene_root = root;
        scene_hooks.hw3d = [] { return true; };
        uselighting = 1;
    }
    uint32_t colour() {
        lights_prepare();
        lights_colour_vertices();
        return box->vcolours[0];
    }
};

TEST_F(lights, ambient_sums_and_saturation) {
    lit_scene s;
    // The triangle's normal is the same at every corner.
    const vec n = bodies[s.box->bodyid].norms[0][0];
    ASSERT_NEAR(std::fabs(n.z), 1, 1e-5f);
    light_set_ambient(256, 256, 256, 0.3f);
    EXPECT_EQ(s.colour(), 0x4C4C4Cu);
    light_set_ambient(300, 10, 0, 1);
    EXPECT_EQ(s.colour(), 0xFF0A00u);
    // Off when the node was outside the view or lighting is off.
    s.box->vcolours[0] = 0;
    s.box->clipclass = -1;
    EXPECT_EQ(s.colour(), 0u);
    s.box->clipclass = 1;
    uselighting = 0;
    EXPECT_EQ(s.colour(), 0u);
}

TEST_F(lights, facing_and_turned_away_vertices) {
    lit_scene s;
    const vec n = bodies[s.box->bodyid].norms[0][0];
    light_set_ambient(0, 0, 0, 0);
    // Travelling along the normal: the light arrives from behind, nothing is received.
    light_add(200, 100, 50, 1, n.x, n.y, n.z);
    EXPECT_EQ(s.colour(), 0u);
    dirlights[0].dir = {-n.x, -n.y, -n.z, 0};
    dirlights[0].intensity = 0.5f;
    EXPECT_EQ(s.colour(), 0x643219u); // 100, 50, 25
    // Turning the node half round turns its normal into the light.
    s.box->rot.y = 180;
    dirlights[0].dir = {n.x, n.y, n.z, 0};
    EXPECT_EQ(s.colour(), 0x643219u);
}

// A vertex bound to a bone is lit as the bone turns it: its rest normal faces along z, the
// bone pitches it a quarter turn, and a light shining against the turned normal lights it
// fully (against the rest normal it would only graze it).
TEST_F(lights, bound_vertices_turn_with_their_bones) {
    lit_scene s;
    const vec n = bodies[s.box->bodyid].norms[0][0];
    tree* bone = node("b_000_bone", 2);
    bone->treeflags = Bone | Lws;
    bone->restlen = 10;
    linkchildtoparent(bone, s.box);
    tree_bind_bones(s.box);
    ASSERT_EQ(s.box->bonemats[0], &bone->world);
    matrix_from_angles({90 * 0.017453292f, 0, 0, 0}, bone->world);
    vec turned;
    matrix_transform(bone->world, {n.x, n.y, n.z, 0}, turned);
    ASSERT_NEAR(std::fabs(turned.y), 1, 1e-4f) << "the quarter turn takes z into y";
    light_set_ambient(0, 0, 0, 0);
    light_add(200, 100, 50, 1, -turned.x, -turned.y, -turned.z);
    const uint32_t c = s.colour();
    EXPECT_NEAR(static_cast<int>(c >> 16), 200, 1);
    EXPECT_NEAR(static_cast<int>((c >> 8) & 255), 100, 1);
    EXPECT_NEAR(static_cast<int>(c & 255), 50, 1);
    // Shining against the rest normal instead: the turned vertex receives nothing.
    dirlights[0].dir = {-n.x, -n.y, -n.z, 0};
    EXPECT_EQ(s.colour(), 0u);
}

TEST_F(lights, scene_lights_shine_along_their_node_z) {
    lws_scene sc;
    lws_item holder = null_item("holder");
    holder.keys = {lws_key_at(0, 0, 0, 0, 90)}; // heading 90
    sc.items.push_back(holder);
    lws_item l;
    l.kind = lws_kind::light;
    l.name = "sun";
    l.parent = 1;
    sc.items.push_back(l);
    scene_root = load_scene(sc);
    scene_animate();
    lights_prepare();
    EXPECT_NEAR(dirlights[0].dir.x, 1, 1e-5f);
    EXPECT_NEAR(dirlights[0].dir.z, 0, 1e-5f);
}

TEST_F(lights, first_slots_follow_their_tunables_both_ways) {
    scene_root = node("root");
    light_add(10, 20, 30, 0.5f, 0, 0, 4);
    lights_prepare();
    EXPECT_FLOAT_EQ(dir0g, 20);
    EXPECT_FLOAT_EQ(dir0i, 0.5f);
    EXPECT_FLOAT_EQ(dir0z, 1);
    dir0r = 200; // an edit in the debug overlay
    dir0x = 3;
    dir0z = 4;
    lights_prepare();
    EXPECT_FLOAT_EQ(dirlights[0].colour.x, 200);
    EXPECT_FLOAT_EQ(dirlights[0].dir.x, 0.6f);
    EXPECT_FLOAT_EQ(dir0x, 0.6f);
    EXPECT_FLOAT_EQ(dir0z, 0.8f);
    dirlights[0].intensity = 0.9f; // an envelope or a scene changed the slot
    light_slot_written(0);
    lights_prepare();
    EXPECT_FLOAT_EQ(dir0i, 0.9f);
    EXPECT_FLOAT_EQ(dirlights[0].colour.x, 200);

    // A configuration file's light for slot 1 arrives with the next frame; a scene light
    // read into slot 2 is not overwritten by the tunables' old values.
    dir1r = 50;
    dir1z = 1;
    ndirlights = 2;
    lws_scene sc;
    lws_item l;
    l.kind = lws_kind::light;
    l.name = "scene light";
    l.colour[0] = 77;
    sc.items.push_back(l);
    tree* loaded = load_scene(sc);
    lights_prepare();
    EXPECT_FLOAT_EQ(dirlights[1].colour.x, 50);
    EXPECT_FLOAT_EQ(dirlights[2].colour.x, 77);
    EXPECT_FLOAT_EQ(dir2r, 77);
    tree_free(loaded);
}

TEST_F(lights, release_forgets_everything) {
    light_add(1, 1, 1, 1, 0, 0, 1);
    tree* cam = node("c");
    camera_add(cam);
    curlwscam = 3;
    lights_release();
    EXPECT_EQ(ndirlights, 0);
    EXPECT_EQ(nlwscams, 0);
    EXPECT_EQ(curlwscam, 0);
    tree_free(cam);
}

} // namespace
