/*
 * Runs the passes of one frame over scene_root, or nothing when it is null.
 */
#include "engine/scene/scene.h"

void scene_prepare() {
    if (!scene_root) return;
    tree_sweep(scene_root);
    camera_aim();
    tree_transform_pass();
    lights_prepare();
    lights_colour_vertices();
}

void scene_update() {
    if (!scene_root) return;
    scene_prepare();
    tree_draw_pass();
}
