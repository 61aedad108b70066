#pragma once
// One frame of a screen's scene, in the order the pieces depend on each other: the
// animation tick first (scene_animate, after camera_update), then scene_update.
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/tree.h"

// Sweep, camera aiming, transform walk with the camera matrices, light walk, vertex
// lighting and the draw walk, over scene_root.
void scene_update();
// The same without the draw walk, for screens that begin the frame before drawing.
void scene_prepare();
