// The geometry pipeline on both paths: classes and passes, culling, clipping, shadows and
// batches. The hardware path runs against a recording 3D device.
#include "engine/render/pipeline.h"

#include "engine/render/display.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "platform/gl3d.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "raster_fixture.h"

namespace {

// A 3D device that keeps what it is asked to draw.
struct recording_device final : gl3d_service {
    struct call {
        int count;
        int texture;
        gl3d_batch_state st;
        std::vector<gl3d_vertex> v;
    };
    std::vector<call> calls;
    int renderer_count() override { return 1; }
    void renderer_name(int, char* out, int size) override { std::snprintf(out, size, "recorder"); }
    bool open(int, int, int) override { return true; }
    void close() override {}
    void set_options(bool, bool, int) override {}
    void set_colorkey(bool) override {}
    void begin_frame(std::uint32_t) override {}
    void draw_picture(const std::uint16_t*, int, int) override {}
    int texture_create(int, int, gl3d_format, const std::uint16_t*) override { return 7; }
    void texture_update(int, const std::uint16_t*) override {}
    void texture_release(int) override {}
    bool draw(const gl3d_vertex* v, int count, int texture, const gl3d_batch_state& st) override {
        calls.push_back({count, texture, st, std::vector<gl3d_vertex>(v, v + count)});
        return true;
    }
    void read_frame(std::uint16_t*, int, int) override {}
};

constexpr int W = 320, H = 200;

class Pipeline : public ::testing::Test {
protected:
    int x = xres, y = yres, b = bitmode, g = usegdi, s = selected, h = hw3d, sm = usesysmembuffer,
        dt = disabletrans, ds = doshadows, p1 = showdrawpass1, p2 = showdrawpass2, sb = showbones,
        ul = uselighting;
    matrix cm = cammatrix;
    std::uint16_t texpix[4] = {0x1234, 0x1234, 0x1234, 0x1234};
    recording_device device;

    void SetUp() override {
        usegdi = 0;
        xres = W;
        yres = H;
        usesysmembuffer = 1;
        disabletrans = 0;
        showdrawpass1 = showdrawpass2 = 1;
        cammatrix = matrix_identity; // camera space = world: the view is -z <= x, y <= z
    }
    void TearDown() override {
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
        curtree = nullptr;
        body_free_above_mark();
        display_close();
        display_free_work();
        plat().gl3d = nullptr;
        xres = x, yres = y, bitmode = b, usegdi = g, selected = s, hw3d = h, usesysmembuffer = sm;
        disabletrans = dt, doshadows = ds, showdrawpass1 = p1, showdrawpass2 = p2, showbones = sb;
        uselighting = ul;
        cammatrix = cm;
    }
    void open_software() {
        display_enumerate(1);
        ASSERT_TRUE(display_open(0, 1));
        ASSERT_TRUE(display_setmode(display_findmode(W, H)));
        display_alloc_work(W, H);
    }
    void open_hardware() {
        plat().gl3d = &device;
        display_enumerate(1);
        ASSERT_EQ(devcount, 2);
        ASSERT_TRUE(display_open(1, 1));
        ASSERT_TRUE(display_setmode(display_findmode(W, H)));
        ASSERT_EQ(Init3d(W, H), 1);
        display_alloc_work(W, H);
    }
    // A node under the root with a body of quads at depth z (camera space), each quad
    // (x0, y0)..(x1, y1) made of two clockwise triangles.
    tree* add_quads(const std::vector<std::array<float, 5>>& quads, int mtrans, int mhflags,
                    int flags = 0, const char* name = "quads") {
        if (!scene_root) scene_root = tree_new(8, -1);
        const int nq = static_cast<int>(quads.size());
        body_box_begin(4 * nq, 2 * nq, 1, 1, texpix, name, mhflags);
        for (const auto& q : quads) {
            body_box_vertex(q[0], q[1], q[4], 0, 0);
            body_box_vertex(q[2], q[1], q[4], 1, 0);
            body_box_vertex(q[2], q[3], q[4], 1, 1);
            body_box_vertex(q[0], q[3], q[4], 0, 1);
        }
        for (int i = 0; i < nq; ++i) {
            body_box_face(4 * i, 4 * i + 1, 4 * i + 2);
            body_box_face(4 * i, 4 * i + 2, 4 * i + 3);
        }
        const int id = body_box_end();
        mat& m = bodies[id].mats[0];
        m.mtrans = mtrans;
        m.pixelbase = nullptr; // the test owns the pixels
        tex_create(&m, name);
        tree* t = tree_new(0, id);
        t->treeflags = flags;
        linkchildtoparent(t, scene_root);
        tree_transform_pass();
        cammatrix = matrix_identity; // the transform pass recomputed it from the camera
        return t;
    }
    int drawn() const {
        int n = 0;
        for (int i = 0; i < W * H; ++i) n += backbuf[i] == 0x1234;
        return n;
    }
    void frame() {
        display_beginframe();
        pipeline_install();
        tree_draw_pass();
        display_endscene();
    }
};

TEST_F(Pipeline, MaterialClassAndPassOnBothPaths) {
    struct class_case {
        int mtrans, mhflags, sysmem, distrans;
        int sw_class, sw_pass;
        bool hw_drawn;
        int hw_alpha, hw_pass;
    };
    // clang-format off
    const class_case cases[] = {
        {150, 0,          1, 0,  2, 2,  true, 150, 2},
        {150, 0,          0, 0,  1, 2,  true, 150, 2},
        {150, 0,          1, 1,  1, 2,  true, 150, 2},
        {60,  0,          1, 0,  0, 2,  true, 60,  2},
        {3,   0,          1, 0,  0, 2,  false, 0,  0},
        {30,  HASNOZBUFF, 1, 0,  3, 1,  true, 30,  2},
        {255, 0,          1, 0,  1, 2,  true, 255, 1},
        {252, HAS1BALPHA, 1, 0,  1, 2,  true, 255, 1},
        {255, HAS4BALPHA, 1, 0,  1, 2,  true, 255, 2},
    };
    // clang-format on
    for (const class_case& c : cases) {
        usesysmembuffer = c.sysmem;
        disabletrans = c.distrans;
        mat m{};
        m.mtrans = c.mtrans;
        m.mhflags = c.mhflags | HASTRANS;
        int pass = 0, alpha = 0;
        EXPECT_EQ(material_class_sw(m, 1.0f, &pass), c.sw_class) << c.mtrans;
        if (c.sw_class) {
            EXPECT_EQ(pass, c.sw_pass) << c.mtrans;
        }
        pass = 0;
        EXPECT_EQ(material_class_hw(m, 1.0f, &alpha, &pass), c.hw_drawn) << c.mtrans;
        if (c.hw_drawn) {
            EXPECT_EQ(alpha, c.hw_alpha) << c.mtrans;
            EXPECT_EQ(pass, c.hw_pass) << c.mtrans;
            EXPECT_EQ((m.mhflags & HASTRANS) != 0, c.hw_alpha < 255) << c.mtrans;
        }
    }
    // The node's fade scales the opacity before the tests.
    mat m{};
    m.mtrans = 255;
    EXPECT_EQ(material_class_sw(m, 0.5f, nullptr), 2);
}

TEST_F(Pipeline, OutcodesAndBoxCull) {
    const vec pts[] = {{0, 0, 1, 1}, {-2, 0, 1, 1}, {0, 3, 1, 1}, {0, 0, -1, 1}};
    std::uint8_t codes[4];
    outcodes(pts, codes, 4);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], out_left);
    EXPECT_EQ(codes[2], out_bottom);
    EXPECT_NE(codes[3], 0); // behind the eye
    EXPECT_EQ(box_cull(matrix_identity, {-1, -1, 5, 1}, {1, 1, 6, 1}), 1);
    EXPECT_EQ(box_cull(matrix_identity, {-1, -1, 5, 1}, {9, 1, 6, 1}), 0);
    EXPECT_EQ(box_cull(matrix_identity, {7, -1, 5, 1}, {9, 1, 6, 1}), -1);
}

TEST_F(Pipeline, VertexBehindTheEyeIsClippedInCameraSpaceAndDroppedOnScreen) {
    // Corners: two in front, one behind the eye (z < 0).
    std::vector<vec> cam(3 + clip_room);
    std::vector<texel> tex(3 + clip_room);
    std::vector<std::uint32_t> col(3 + clip_room);
    std::vector<vec> proj(3 + clip_room);
    vec* c = cam.data() + clip_room;
    texel* t = tex.data() + clip_room;
    std::uint32_t* k = col.data() + clip_room;
    vec* p = proj.data() + clip_room;
    c[0] = {-0.5f, -0.5f, 2, 1};
    c[1] = {0.5f, -0.5f, 2, 1};
    c[2] = {0, 0.5f, -1, 1};
    t[0] = {0, 0}, t[1] = {1, 0}, t[2] = {0.5f, 1};
    k[0] = 0x102030, k[1] = 0x405060, k[2] = 0x708090;
    std::uint8_t codes[3];
    outcodes(c, codes, 3);
    const int orcode = codes[0] | codes[1] | codes[2];
    ASSERT_EQ(codes[0] & codes[1] & codes[2], 0);
    const face f{0, 1, 2, 0};
    int poly[2 * clip_nodes];
    const int n = clip_camera(f, orcode, c, t, k, p, poly);
    ASSERT_GE(n, 3);
    for (int i = 0; i < n; ++i) {
        ASSERT_LT(poly[i], 0); // every corner sits in a scratch slot
        EXPECT_GT(p[poly[i]].z, 0);
        EXPECT_LE(std::abs(p[poly[i]].x), W / 2 + 0.01f);
        EXPECT_LE(std::abs(p[poly[i]].y), H / 2 + 0.01f);
        EXPECT_EQ(k[poly[i]] >> 24, 0u); // clipped colours carry no alpha
    }
    // The software path projects first and then drops the face.
    project_array(c, W / 2, H / 2, p, 3);
    EXPECT_EQ(clip_screen(f, orcode, p, t, poly), 0);
}

TEST_F(Pipeline, ScreenClipKeepsThePartInsideTheBounds) {
    std::vector<vec> proj(3 + clip_room);
    std::vector<texel> tex(3 + clip_room);
    vec* p = proj.data() + clip_room;
    texel* t = tex.data() + clip_room;
    // Crosses the right edge (x' = 160).
    p[0] = {100, -50, 0.5f, 1};
    p[1] = {260, -50, 0.5f, 1};
    p[2] = {100, 50, 0.5f, 1};
    t[0] = {0, 0}, t[1] = {1, 0}, t[2] = {0, 1};
    int poly[2 * clip_nodes];
    const int n = clip_screen({0, 1, 2, 0}, out_right, p, t, poly);
    ASSERT_EQ(n, 4);
    float umax = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_LE(p[poly[i]].x, 160.0f + 1e-3f);
        umax = std::max(umax, t[poly[i]].u);
    }
    EXPECT_NEAR(umax, 60.0f / 160.0f, 1e-5f);
}

TEST_F(Pipeline, TwoPlaneClipFillsExactlyTheVisiblePart) {
    // A triangle over the screen's lower right corner: what is left is the rectangle from
    // the centre to the corner, 160 x 100 pixels, drawn as a fan.
    raster_fixture f(W, H);
    const int m = f.material(3, 0, 0, [](int, int) { return std::uint16_t{0x1234}; });
    vec* p = f.verts();
    f.vert(0, 0, 0, 0.5f);
    f.vert(1, 300, 0, 0.5f);
    f.vert(2, 0, 300, 0.5f);
    int poly[2 * clip_nodes];
    const int n = clip_screen({0, 1, 2, 0}, out_right | out_bottom, p, f.texels(), poly);
    ASSERT_EQ(n, 4);
    f.begin();
    raster_material(m);
    for (int k = 1; k + 1 < n; ++k) raster_triangle(poly[0], poly[k], poly[k + 1]);
    EXPECT_EQ(f.count_not(0), 160 * 100);
    EXPECT_EQ(f.at(W - 1, H - 1), 0x1234);
    EXPECT_EQ(f.at(W / 2 - 1, H / 2), 0);
}

TEST_F(Pipeline, SoftwarePassesAndPartlyVisibleBodies) {
    open_software();
    // Wholly inside, and partly inside (clipped on the screen).
    add_quads({{-1, -1, 1, 1, 4}}, 255, HAS565, 0, "inside");
    add_quads({{2, -1, 6, 1, 4}}, 255, HAS565, 0, "partly");
    frame();
    // The inside quad spans x' -40..40 (160 / 4), y' -25..25; the partly visible one starts
    // at x' 80 and runs off the right edge.
    const int expected = 80 * 50 + 80 * 50;
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(scene_root->children[0]->clipclass, 1);
    EXPECT_EQ(scene_root->children[1]->clipclass, 0);
}

TEST_F(Pipeline, NoDepthBufferMaterialsDrawInPassOne) {
    open_software();
    add_quads({{-1, -1, 1, 1, 4}}, 30, HAS565 | HASNOZBUFF, 0, "nozbuff");
    add_quads({{2, -1, 3, 1, 4}}, 255, HAS565, 0, "opaque");
    showdrawpass2 = 0;
    frame();
    EXPECT_EQ(drawn(), 80 * 50); // the pass-1 material only, though its opacity is 30
    // With only pass 2 the vertices are transformed there, and only pass-2 materials show.
    showdrawpass1 = 0;
    showdrawpass2 = 1;
    frame();
    EXPECT_EQ(drawn(), 40 * 50);
}

TEST_F(Pipeline, BoneShadowsFollowDoshadows) {
    open_software();
    showbones = 1;
    // The shadow matrix drops every point onto y = 0.15, shifted in x by its height.
    vec q;
    matrix_transform(shadow_matrix, {1, 2, 3, 1}, q);
    EXPECT_FLOAT_EQ(q.x, 3);
    EXPECT_FLOAT_EQ(q.y, 0.15f);
    EXPECT_FLOAT_EQ(q.z, 3);
    // A bone body lying flat at height 1, from depth 4 to 8: its shadow is the same
    // rectangle at y 0.15, shifted right by 1.
    if (!scene_root) scene_root = tree_new(8, -1);
    body_box_begin(4, 2, 1, 1, texpix, "bone", HAS565);
    body_box_vertex(-1, 1, 4, 0, 0);
    body_box_vertex(1, 1, 4, 1, 0);
    body_box_vertex(1, 1, 8, 1, 1);
    body_box_vertex(-1, 1, 8, 0, 1);
    body_box_face(0, 2, 1);
    body_box_face(0, 3, 2);
    const int id = body_box_end();
    bodies[id].mats[0].pixelbase = nullptr;
    tex_create(&bodies[id].mats[0], "bone");
    tree* bone = tree_new(0, id);
    bone->treeflags = Bone;
    linkchildtoparent(bone, scene_root);
    tree_transform_pass();
    cammatrix = matrix_identity;
    doshadows = 0;
    frame();
    EXPECT_EQ(drawn(), 0);
    doshadows = 1;
    frame();
    EXPECT_GT(drawn(), 0);
    // y' runs from 100 * 0.15 / 8 to 100 * 0.15 / 4: rows 2 and 3 below the centre; x'
    // from 0 (x -1 moved by its height 1).
    int minc = W;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (backbuf[r * src16pitch + c] == 0x1234) {
                EXPECT_TRUE(r == H / 2 + 2 || r == H / 2 + 3) << r;
                minc = std::min(minc, c);
            }
    EXPECT_EQ(minc, W / 2);
    // Other users of the node see its true matrix again.
    EXPECT_FLOAT_EQ(bone->modelview.m[5], 1.0f);
}

// With directional lights in the scene, the shadow falls along the brightest one that shines
// downwards, never further from the point than its height; lights that shine upwards do not
// count, and with none left the fixed sideways drop stays.
TEST_F(Pipeline, BoneShadowsFallAlongTheKeyLight) {
    struct light {
        float x, y, z, intensity;
    };
    struct shadow_case {
        const char* what;
        std::vector<light> lights;
        float run_x, run_z; // how far the shadow moves per unit of height
    };
    const shadow_case cases[] = {
        {"straight down: under the bone", {{0, -1, 0, 1}}, 0, 0},
        {"from the left: shifted right", {{0.5f, -1, 0, 1}}, 0.5f, 0},
        {"from the right: shifted left", {{-0.5f, -1, 0, 1}}, -0.5f, 0},
        {"a low light: one unit a unit at most", {{3, -1, 0, 1}}, 1, 0},
        {"from the front: pushed away", {{0, -1, 1, 1}}, 0, 1},
        {"a low light from the side and front", {{3, -1, 3, 1}}, 0.7071f, 0.7071f},
        {"the brighter light wins", {{0, -1, 0, 0.4f}, {0.5f, -1, 0, 1}}, 0.5f, 0},
        {"an upward light does not count", {{-0.5f, 1, 0, 1}}, 1, 0},
        {"no light: the fixed drop", {}, 1, 0},
    };
    open_software();
    showbones = 1;
    doshadows = 1;
    // A bone lying flat at height 1, from x -1 to 1 and depth 4 to 8; the camera is the
    // identity. Its shadow at y 0.15 covers rows 100 * 0.15 / depth below the centre.
    if (!scene_root) scene_root = tree_new(8, -1);
    body_box_begin(4, 2, 1, 1, texpix, "bone", HAS565);
    body_box_vertex(-1, 1, 4, 0, 0);
    body_box_vertex(1, 1, 4, 1, 0);
    body_box_vertex(1, 1, 8, 1, 1);
    body_box_vertex(-1, 1, 8, 0, 1);
    body_box_face(0, 2, 1);
    body_box_face(0, 3, 2);
    const int id = body_box_end();
    bodies[id].mats[0].pixelbase = nullptr;
    tex_create(&bodies[id].mats[0], "bone");
    tree* bone = tree_new(0, id);
    bone->treeflags = Bone;
    linkchildtoparent(bone, scene_root);
    tree_transform_pass();
    cammatrix = matrix_identity;
    for (const shadow_case& c : cases) {
        lights_release();
        for (const light& l : c.lights) light_add(255, 255, 255, l.intensity, l.x, l.y, l.z);
        frame();
        int minc = W, maxr = -1;
        for (int r = 0; r < H; ++r)
            for (int col = 0; col < W; ++col)
                if (backbuf[r * src16pitch + col] == 0x1234) {
                    minc = std::min(minc, col);
                    maxr = std::max(maxr, r);
                }
        // The nearest end, depth 4 + run_z, reaches down to y' = 15 / depth; the lowest row
        // drawn is the one whose centre lies above that, and the left edge, x = -1 + run_x,
        // meets that row's centre at depth 15 / (row + 0.5).
        const double near = 4 + c.run_z;
        const int last_row = static_cast<int>(std::nearbyint(15 / near)) - 1;
        EXPECT_EQ(maxr - H / 2, last_row) << c.what;
        const double left = (W / 2) * (-1 + c.run_x) / (15 / (last_row + 0.5));
        EXPECT_EQ(minc - W / 2, static_cast<int>(std::ceil(left - 0.5 - 1e-9))) << c.what;
    }
    lights_release();
}

TEST_F(Pipeline, HardwareBatchesCarryAlphaStatesAndClipping) {
    open_hardware();
    uselighting = 0;
    // 600 quads = 1,200 triangles: more than one batch of 3,072 vertices.
    std::vector<std::array<float, 5>> quads;
    for (int i = 0; i < 600; ++i) quads.push_back({-1, -1, 1, 1, 4.0f + i * 0.01f});
    add_quads(quads, 150, HAS565, 0, "many");
    frame();
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[0].count, max_batch);
    EXPECT_EQ(device.calls[1].count, 1200 * 3 - max_batch);
    for (const auto& c : device.calls) {
        EXPECT_TRUE(c.st.blend); // alpha 150: translucent, drawn in pass 2
        EXPECT_EQ(c.v[0].diffuse, 0x96FFFFFFu);
        EXPECT_FLOAT_EQ(c.v[0].z, c.v[0].rhw);
    }
    EXPECT_FLOAT_EQ(device.calls[0].v[0].x, W / 2 - W / 2 / 4.0f);
    // A face reaching behind the eye is clipped, not dropped, on the hardware path.
    device.calls.clear();
    tree_free(scene_root);
    scene_root = nullptr;
    body_free_above_mark();
    if (!scene_root) scene_root = tree_new(8, -1);
    body_box_begin(3, 1, 1, 1, texpix, "behind", HAS565);
    body_box_vertex(-0.5f, -0.5f, 2, 0, 0);
    body_box_vertex(0.5f, -0.5f, 2, 1, 0);
    body_box_vertex(0, 0.5f, -1, 0.5f, 1);
    body_box_face(0, 1, 2);
    const int id = body_box_end();
    bodies[id].mats[0].pixelbase = nullptr;
    tex_create(&bodies[id].mats[0], "behind");
    linkchildtoparent(tree_new(0, id), scene_root);
    tree_transform_pass();
    cammatrix = matrix_identity;
    frame();
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_GE(device.calls[0].count, 3);
    EXPECT_EQ(device.calls[0].count % 3, 0);
    EXPECT_FALSE(device.calls[0].st.blend);
}

TEST_F(Pipeline, BatchWithoutADeviceTextureEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    open_hardware();
    const tlvertex v[3] = {};
    EXPECT_EXIT(display_drawbatch(v, 3, max_textures - 1, 0), ::testing::ExitedWithCode(1), "");
}

} // namespace
