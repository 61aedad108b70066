/*
 * Puts the engine's global renderer to work off-screen and reads its 16-bit frames back as 24-bit
 * pictures. stage_open comes first, since it makes the scene root and camera that the other calls
 * use; scenes and props are then hung under that root. For a picture the caller poses the scene,
 * aims the camera and calls stage_shoot, and stage_rgb reorders the result for the encoder.
 * Loaders switch the engine's current folder and set it back to the data root afterwards.
 * stage_close ends the session.
 */
#include "content/stock/movies/stage.h"

#include "app/config.h"
#include "app/memory.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/skater.h"
#include "content/stock/common/studio.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"

#include <cstdio>
#include <cstring>

namespace {

struct stage_state {
    int w = 0, h = 0;
    tree* camera = nullptr;
    std::uint16_t* backdrop = nullptr;
    int backdrop_w = 0, backdrop_h = 0;
    bool open = false;
} set;

// Expands a pixel to blue, green, red bytes: 5-6-5 bits when bitmode is 1, otherwise 5-5-5.
// Scaling by 255/31 or 255/63 takes the top value to exactly 255; a red of 16 becomes 131.
void unpack(std::uint16_t p, std::uint8_t* bgr) {
    if (bitmode == 1) {
        bgr[2] = static_cast<std::uint8_t>(((p >> 11) & 31) * 255 / 31);
        bgr[1] = static_cast<std::uint8_t>(((p >> 5) & 63) * 255 / 63);
    } else {
        bgr[2] = static_cast<std::uint8_t>(((p >> 10) & 31) * 255 / 31);
        bgr[1] = static_cast<std::uint8_t>(((p >> 5) & 31) * 255 / 31);
    }
    bgr[0] = static_cast<std::uint8_t>((p & 31) * 255 / 31);
}

} // namespace

bool stage_open(const std::string& data_root, int width, int height) {
    data_root_set(data_root.c_str());
    dir_set("config");
    override_load();
    dir_set("");
    // The tunables as the game starts with them: the rink's bounds, the skater's scale.
    tunables_reset();
    // Comes after the reset, which would otherwise wipe the values the file sets.
    config_apply("config.txt");
    if (!studio_open(width, height)) {
        std::fprintf(stderr, "rinkdata: no software display of %d x %d for the movies\n", width,
                     height);
        return false;
    }
    // The factor 0.75 makes 4:3 the neutral shape: 640 x 480 gives 1.
    camaspect = static_cast<float>(width) / static_cast<float>(height) * 0.75f;
    doshadows = 1;
    set = {};
    set.w = width, set.h = height;
    scene_root = tree_new(16, -1);
    std::snprintf(scene_root->name, sizeof scene_root->name, "movie set");
    // The studio's camera; its lights give way to the scenes' own.
    set.camera = studio_camera(scene_root, {0.35f, 0, 0, -1, 0});
    ndirlights = 0;
    set.open = true;
    return true;
}

void stage_close() {
    // Makes a second close, or a close after a failed first open, do nothing.
    if (!set.open) return;
    mem_free(set.backdrop);
    studio_close();
    tunables_reset();
    dir_set("");
    set = {};
}

// lws_lights is a global switch read by the loader, so it is set for this one load and then put
// back. On failure the result is null and nothing is linked to the root.
tree* stage_load(const char* dir, const char* scene, bool lights) {
    dir_set(dir);
    const int keep = lws_lights;
    lws_lights = lights ? 1 : 0;
    tree* t = lws_load(scene);
    lws_lights = keep;
    dir_set("");
    if (t) linkchildtoparent(t, scene_root);
    return t;
}

tree* stage_load_rink(const char* dir, const char* scene) {
    tree* t = stage_load(dir, scene, true);
    if (t) t->scale = {20, 10, 20, 1};
    return t;
}

// When the scene cannot be loaded, the skater comes back with null pointers, which stage_pose
// skips and stage_middle answers with a fixed point. loco is taken by position, the root's first
// child, while body is looked up by name; either may be null.
stage_skater stage_load_move(const char* scene) {
    stage_skater s;
    s.root = stage_load("routine", scene, false);
    if (!s.root) return s;
    s.loco = s.root->nchild > 0 ? s.root->children[0] : nullptr;
    s.body = tree_find(s.root, "skater2.lwo");
    if (s.loco) s.loco->scalemul = {skaterscale, skaterscale, skaterscale, 1};
    seq_getstendframes(s.root, &s.first, &s.last);
    return s;
}

// The keys are applied before the transform pass so that the world matrices match this frame;
// stage_where and stage_middle read those matrices and would otherwise return the previous pose.
void stage_pose(tree* t, int frame) {
    studio_pose_at(t, frame);
    tree_animate(t);
    tree_transform_pass();
}

void stage_pose(const stage_skater& s, int frame) {
    if (!s.root) return;
    // Outside the move the nearest end pose is held: in a move of frames 0 to 40, frame 55 shows
    // 40 and frame -3 shows 0.
    stage_pose(s.root, frame < s.first ? s.first : frame > s.last ? s.last : frame);
}

// Elements 3, 7 and 11 of a world matrix are its translation. x and z come from loco, but the
// height comes from its first child, which carries the lift of a jump, plus 30 units.
vec stage_middle(const stage_skater& s) {
    if (!s.loco) return {0, 30, 0, 1};
    const tree* lifted = s.loco->nchild > 0 ? s.loco->children[0] : s.loco;
    return {s.loco->world.m[3], lifted->world.m[7] + 30, s.loco->world.m[11], 1};
}

vec stage_where(const tree* t) {
    return {t->world.m[3], t->world.m[7], t->world.m[11], 1};
}

void stage_aim(const vec& eye, const vec& at, float zoom) {
    set.camera->pos = {eye.x, eye.y, eye.z, 0};
    set.camera->zoom = zoom;
    // Reads the position stored just above, so the eye must be set first. The new view reaches the
    // renderer at camera_update in stage_shoot.
    aim_angles(set.camera->pos, at, set.camera->rot);
}

void stage_background(int r, int g, int b) {
    bgcolor[0] = static_cast<std::uint8_t>(r);
    bgcolor[1] = static_cast<std::uint8_t>(g);
    bgcolor[2] = static_cast<std::uint8_t>(b);
}

void stage_backdrop(const char* dir, const char* file) {
    mem_free(set.backdrop);
    // Cleared before the early return, so that stage_shoot does not draw, nor stage_close free
    // again, a picture already released.
    set.backdrop = nullptr;
    if (!file) return;
    dir_set(dir);
    set.backdrop = image_load_screen(file, &set.backdrop_w, &set.backdrop_h, 1);
    dir_set("");
}

// The order matters: the backdrop is copied before the scene is drawn, or it would cover the
// models, and the camera, matrices and vertex lighting are brought up to date before scene_draw
// uses them. The transform pass runs again here to take in nodes moved since the last pose.
void stage_shoot(canvas& picture) {
    display_beginframe();
    if (set.backdrop)
        rect_copy(frame_target(), 0, 0, set.backdrop, set.backdrop_w, 0, 0, set.backdrop_w,
                  set.backdrop_h);
    camera_update();
    tree_transform_pass();
    lights_prepare();
    lights_colour_vertices();
    scene_draw();
    if (picture.w != set.w || picture.h != set.h) picture = canvas(set.w, set.h);
    // backbuf rows are src16pitch pixels apart, which need not equal the width, while the
    // picture's rows have no gaps.
    for (int y = 0; y < set.h; ++y)
        for (int x = 0; x < set.w; ++x)
            unpack(backbuf[y * src16pitch + x],
                   &picture.bgr[(static_cast<size_t>(y) * set.w + x) * 3]);
}

std::vector<std::uint8_t> stage_rgb(const canvas& picture) {
    std::vector<std::uint8_t> rgb(picture.bgr.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = picture.bgr[i + 2];
        rgb[i + 1] = picture.bgr[i + 1];
        rgb[i + 2] = picture.bgr[i];
    }
    return rgb;
}

// Builds a body from loose corners, three to a triangle without sharing, so the corner count must
// be a multiple of three. The bouquet in win.cpp has 98 triangles: 294 vertices and, with both
// sides, 196 faces.
tree* stage_prop(const char* name, const std::vector<std::uint8_t>& bgr32,
                 const std::vector<prop_corner>& triangles, tree* parent) {
    // The converter is given a writable pointer, so it works on a copy and the caller's texels
    // stay as they were.
    std::vector<std::uint8_t> bgr = bgr32;
    std::uint16_t* pixels = nullptr;
    int pw = 0, ph = 0;
    const int layout = bitmode == 1 ? HAS565 : 0;
    superconvert24to16(bgr.data(), 32, 32, nullptr, 0, 0, sc_pow2, &pixels, &pw, &ph, &layout,
                       nullptr, 1);
    const int n = static_cast<int>(triangles.size() / 3);
    body_box_begin(3 * n, 2 * n, log2_capped(pw), log2_capped(ph), pixels, name, layout);
    for (const prop_corner& c : triangles) body_box_vertex(c.x, c.y, c.z, c.u, c.v);
    for (int i = 0; i < n; ++i) {
        body_box_face(3 * i, 3 * i + 1, 3 * i + 2);
        // The same corners in reverse order, so that one of the two faces is turned to the camera
        // from either side.
        body_box_face(3 * i, 3 * i + 2, 3 * i + 1);
    }
    const int id = body_box_end();
    mat& m = bodies[id].mats[0];
    // Textures are looked up by name: a prop reusing a name gets the texture already there, so
    // different pictures need different names.
    if (!tex_find(&m, name)) tex_create(&m, name);
    tree* t = tree_new(0, id);
    std::snprintf(t->name, sizeof t->name, "%s", name);
    linkchildtoparent(t, parent ? parent : scene_root);
    return t;
}
