#include "engine/scene/scene.h"

void scene_update() {
    if (!scene_root) return;
    tree_sweep(scene_root);
    camera_aim();
    tree_transform_pass();
    lights_prepare();
    lights_colour_vertices();
    tree_draw_pass();
}
