// State 18: free skating on game/track.lws, a development screen for the skating camera.
#include "app/input.h"
#include "app/tunables/camera.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/tree.h"
#include "flow/game_hooks.h"
#include "flow/screen.h"
#include "game/rink/rink.h"
#include "media/sfx.h"

#include <cstdio>

namespace {

constexpr float justskate_zoom = 11.0f;
constexpr float glide_per_frame = 5.0f; // along -z, every frame

// The screen's state, reset by every init.
struct justskate_state {
    tree* loconull = nullptr;
    tree* camera = nullptr;
    // Where the keys have steered the locomotion null. Its own keys hold it at its keyed
    // place, so the position is kept here and written over theirs after every animation tick.
    vec pos = {0, 0, 0, 1};
};
justskate_state js;

void stop_sounds() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
    sfx_reap();
}

void justskate_init() {
    js = {};
    skatecam_reset(1);
    screen_load("game", "track.lws", true);
    // The screen's own camera, made current.
    js.camera = tree_new(0, -1);
    js.camera->treeflags = Camera;
    js.camera->zoom = justskate_zoom;
    std::snprintf(js.camera->name, sizeof js.camera->name, "skatecam");
    linkchildtoparent(js.camera, scene_root);
    curlwscam = camera_add(js.camera);
    curcam = js.camera;
    camfree = 0;
    camzoom = justskate_zoom;
    js.loconull = tree_find_root("loconull");
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scenescreen.scene);
    // One animation tick poses the skater and puts the null at its keyed start.
    scene_animate();
    js.pos = js.loconull->pos;
    skatecam_update(js.loconull, js.camera, st_justskate);
    screen_scene_update();
}

void justskate_update() {
    screen_tick();
    if (keystate[key_left]) js.pos.x -= 1.0f;
    if (keystate[key_right]) js.pos.x += 1.0f;
    if (keystate[key_up]) js.pos.z -= 1.0f;
    if (keystate[key_down]) js.pos.y += 1.0f;
    js.pos.z -= glide_per_frame;
    js.loconull->pos = js.pos;
    skatecam_update(js.loconull, js.camera, st_justskate);
    camera_update();
    screen_scene_update();
    screen_draw();
}

void justskate_exit() {
    stop_sounds();
    screen_drop_debug_rows();
    screen_release();
    js = {};
}

} // namespace

constexpr screen_ops justskate_screen = {justskate_init, justskate_update, justskate_exit};
