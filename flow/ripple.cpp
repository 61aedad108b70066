/*
 * Simulates waves on a square grid of heights and shows them as a lit, textured body. Setup
 * allocates heights and speeds, builds the body and places lights and camera; each frame then
 * handles the keys, advances the waves one step, copies the heights into the vertices and draws.
 * The two arrays carry a border of cells that stay 0, so the step can read four neighbours without
 * edge tests, while the body holds only the inner cells. Splashes and steps need the arrays and
 * the body, so they may run only between init and exit.
 */
#include "flow/ripple.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/model/image.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int key_w = 17;
constexpr int key_e = 18;

// The screen's state, reset by every init.
struct ripple_state {
    int body = -1;
    tree* node = nullptr;
    float* height = nullptr; // ripple_side x ripple_side, the border stays 0
    float* speed = nullptr;
};
ripple_state ripple;

// Row by row without a range check: column 3 of row 2 is 2 * 77 + 3 = 157.
inline int cell(int col, int row) {
    return row * ripple_side + col;
}

// The grid body: vertex (j, i) is column j, row i of the inner vertices.
int build_grid() {
    int tw = 0, th = 0;
    std::uint8_t* pic = nullptr;
    {
        dir_scope in("helperobj");
        pic = image_load("maptest.tga", &tw, &th);
    }
    if (!pic) fatal("err", "can't find helperobj\\maptest.tga");
    std::uint16_t* pixels = nullptr;
    int pw = 0, ph = 0;
    const int layout = bitmode == 1 ? HAS565 : 0;
    superconvert24to16(pic, tw, th, nullptr, 0, 0, sc_pow2, &pixels, &pw, &ph, &layout, nullptr, 1);
    mem_free(pic);
    constexpr int n = ripple_cells;
    // The counts must match what the loops below emit: 75 * 75 = 5625 vertices and 74 * 74 * 2 =
    // 10952 triangles.
    body_box_begin(n * n, (n - 1) * (n - 1) * 2, log2_capped(pw), log2_capped(ph), pixels,
                   "ripplegrid", layout | USELIGHTS);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Column 0 lies at -100, column 37 at 0 and column 74 at 100.
            const float x = -ripple_extent + 2 * ripple_extent * static_cast<float>(j) / (n - 1);
            const float z = -ripple_extent + 2 * ripple_extent * static_cast<float>(i) / (n - 1);
            body_box_vertex(x, 0, z, static_cast<float>(j), static_cast<float>(i));
        }
    // Corners run clockwise on the screen seen from above.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // The first square has corners 0, 1, 75 and 76 and gives the triangles 0, 75, 1 and 1,
            // 75, 76.
            const int v00 = i * n + j, v10 = v00 + 1, v01 = v00 + n, v11 = v01 + 1;
            body_box_face(v00, v01, v10);
            body_box_face(v10, v01, v11);
        }
    const int id = body_box_end();
    mat& m = bodies[id].mats[0];
    if (!tex_find(&m, "ripplegrid")) tex_create(&m, "ripplegrid");
    return id;
}

// Writes the same column and row coordinates that build_grid gave the vertices, for the return
// from the reflection map to the plain texture.
void reset_texels() {
    body& b = bodies[ripple.body];
    for (int i = 0; i < ripple_cells; ++i)
        for (int j = 0; j < ripple_cells; ++j)
            b.texels[i * ripple_cells + j] = {static_cast<float>(j), static_cast<float>(i)};
}

} // namespace

int ripple_body() {
    return ripple.body;
}

float ripple_height(int col, int row) {
    if (!ripple.height || col < 0 || row < 0 || col >= ripple_side || row >= ripple_side) return 0;
    return ripple.height[cell(col, row)];
}

void ripple_splash(int col, int row) {
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            const int c = col + dx, r = row + dy;
            // The border stays flat; a splash near it is cut off there.
            if (c < 1 || r < 1 || c > ripple_cells || r > ripple_cells) continue;
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // A cone: 25 at the centre, 20 one cell away and 0 from distance 5 on, so the corners
            // of the 11 x 11 square are untouched. Overlapping splashes add up.
            const float raise = 25.0f - 5.0f * d;
            if (raise > 0) ripple.height[cell(c, r)] += raise;
        }
}

void ripple_step() {
    float* h = ripple.height;
    float* s = ripple.speed;
    for (int r = 1; r <= ripple_cells; ++r)
        for (int c = 1; c <= ripple_cells; ++c) {
            const int k = cell(c, r);
            // A lone cell of height 25 among flat ones gets 0.02 * -100 = -2, and each of its four
            // neighbours gets 0.5.
            s[k] +=
                0.02f * (h[k - 1] + h[k + 1] + h[k - ripple_side] + h[k + ripple_side] - 4 * h[k]);
        }
    // Heights move in a second pass, after all speeds are known; in a single pass a cell would see
    // neighbours already moved, and the waves would depend on the scan direction.
    for (int r = 1; r <= ripple_cells; ++r)
        for (int c = 1; c <= ripple_cells; ++c) h[cell(c, r)] += s[cell(c, r)];
    body& b = bodies[ripple.body];
    vec* v = b.verts[0];
    // Vertex (j, i) takes cell (j + 1, i + 1), which steps over the border.
    for (int i = 0; i < ripple_cells; ++i)
        for (int j = 0; j < ripple_cells; ++j) v[i * ripple_cells + j].y = h[cell(j + 1, i + 1)];
    body_flat_normals(&b);
    body_bounds(&b); // the box must hold the waves, or culling would cut them off
}

void ripple_init() {
    ripple = {};
    const std::size_t cells = static_cast<std::size_t>(ripple_side) * ripple_side;
    ripple.height = static_cast<float*>(mem_alloc_zeroed(cells * sizeof(float)));
    ripple.speed = static_cast<float*>(mem_alloc_zeroed(cells * sizeof(float)));
    scene_root = tree_new(4, -1);
    ripple.body = build_grid();
    ripple.node = tree_new(0, ripple.body);
    std::snprintf(ripple.node->name, sizeof ripple.node->name, "ripplegrid");
    // The node now hangs under scene_root, so ripple_exit frees it with the root.
    linkchildtoparent(ripple.node, scene_root);

    light_set_ambient(256.0f, 256.0f, 256.0f, 0.3f);
    ndirlights = 0;
    light_add(256.0f, 256.0f, 0.0f, 1.0f, 1.0f, -0.2f, 0.0f);
    light_add(256.0f, 0.0f, 256.0f, 1.0f, -1.0f, -0.2f, 0.0f);
    light_add(0.0f, 256.0f, 256.0f, 1.0f, 0.0f, -0.2f, 1.0f);

    camera_reset_state();
    cammode = 0;
    camtx = 0.0f;
    camty = 100.0f;
    camtz = -200.0f;
    cmangp = 25.0f;
    cmangy = 0.0f;
    cmangr = 0.0f;
}

void ripple_update() {
    if (globalkey == key_w) {
        const std::size_t cells = static_cast<std::size_t>(ripple_side) * ripple_side;
        // Old heights and speeds are both wiped, or the former waves would run on under the new
        // splashes.
        std::memset(ripple.height, 0, cells * sizeof(float));
        std::memset(ripple.speed, 0, cells * sizeof(float));
        for (int k = 0; k < 3; ++k)
            ripple_splash(1 + rand_int(ripple_cells), 1 + rand_int(ripple_cells));
    }
    if (globalkey == key_e) {
        mat& m = bodies[ripple.body].mats[0];
        m.mhflags ^= HASENVMAP;
        if (!(m.mhflags & HASENVMAP)) reset_texels();
    }
    // One step per frame with no time scale, so the waves run faster at a higher frame rate.
    ripple_step();

    display_beginframe();
    scene_animate();
    tree_sweep(scene_root);
    camera_update();
    camera_aim();
    tree_transform_pass();
    lights_prepare();
    lights_colour_vertices();
    scene_draw();
}

void ripple_exit() {
    if (ripple.height) mem_free(ripple.height);
    if (ripple.speed) mem_free(ripple.speed);
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    curtree = nullptr;
    body_free_above_mark();
    lights_release();
    ndirlights = 0;
    // Back to the defaults, so ripple_body gives -1 and ripple_height gives 0 until the next init.
    ripple = {};
}

constexpr screen_ops ripple_screen = {ripple_init, ripple_update, ripple_exit};
