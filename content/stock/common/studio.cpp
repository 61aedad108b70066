/*
 * Brings up a software display for pictures, puts a camera and lights into a scene, freezes its
 * sequenced nodes at a chosen frame and tears it all down again. The functions work through the
 * engine's globals (scene_root, camattach, the light count), so one studio exists at a time.
 * studio_open comes first and studio_close last.
 */
#include "content/stock/common/studio.h"

#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/tree.h"

#include <cstdio>

tree* studio_camera(tree* root, const studio_light& light) {
    tree* cam = tree_new(0, -1);
    cam->treeflags = Camera;
    cam->zoom = 3.2f;
    std::snprintf(cam->name, sizeof cam->name, "bcamera");
    linkchildtoparent(cam, root);
    camera_add(cam);
    camattach = 0;
    cammode = 2;
    curlwscam = 0;
    light_set_ambient(255, 255, 255, light.ambient);
    ndirlights = 0;
    light_add(255, 250, 240, light.key, light.x, light.y, light.z);
    return cam;
}

void studio_pose_at(tree* t, int frame) {
    if (t->nseq > 0) {
        t->curframe = frame;
        t->playing = t->stepping = 0;
    }
    // A node without sequences is left as it is, but its children are still visited.
    for (int i = 0; i < t->nchild; ++i) studio_pose_at(t->children[i], frame);
}

bool studio_open(int width, int height) {
    usegdi = 0;
    xres = width;
    yres = height;
    display_enumerate(1);
    if (!display_open(0, 1) || !display_setmode(display_findmode(width, height)) ||
        Init3d(width, height) != 1)
        return false;
    display_alloc_work(width, height);
    for (float& z : zbscale) z = 0.05f;
    return true;
}

void studio_close() {
    tree_free(scene_root);
    scene_root = nullptr;
    lights_release();
    body_free_above_mark();
    display_close();
    display_free_work();
}
