#pragma once
// The cut-scenes' film set: the game's own software renderer drawing off-screen at the movie's
// size, scenes read from the data set being written (as the game's screens read them), a code
// camera aimed by the shot, and each drawn frame taken as a picture to paint titles on.
#include "content/stock/common/canvas.h"
#include "engine/model/body.h" // vec

#include <string>

struct tree;

// The set is one per process: the renderer, the scene root and the lights are the engine's.
// False when there is no software display of that size.
bool stage_open(const std::string& data_root, int width, int height);
void stage_close();

// Loads dir/scene under the set's root (with the scene's lights when lights is set) and
// returns its tree. The folder stays the current one while the scene's files are read.
tree* stage_load(const char* dir, const char* scene, bool lights);
// A rink as the skating screens load it: the scene scaled by (20, 10, 20), its lights on.
tree* stage_load_rink(const char* dir, const char* scene);

// A move scene of the star (routine/), loconull carrying the skater's scale as on the rink.
struct stage_skater {
    tree* root = nullptr;
    tree* loco = nullptr; // loconull
    tree* body = nullptr; // skater2.lwo
    int first = 0, last = 0;
};
stage_skater stage_load_move(const char* scene);
// Every keyed node of t at frame (clamped to the move's frames), and the world matrices.
void stage_pose(tree* t, int frame);
void stage_pose(const stage_skater& s, int frame);
// Her middle: above loconull, rising with her in a jump.
vec stage_middle(const stage_skater& s);
// The world position of a node's origin (after a pose or a transform pass).
vec stage_where(const tree* t);

// The view: from eye towards at, with the lens zoom (3.2 is the game's).
void stage_aim(const vec& eye, const vec& at, float zoom);
// The background colour where nothing is drawn.
void stage_background(int r, int g, int b);
// A screen picture of the data set (dir/file, fitted to the frame) drawn behind the scene;
// null file for none.
void stage_backdrop(const char* dir, const char* file);
// Draws the scene and takes the picture (width x height of the set).
void stage_shoot(canvas& picture);

// The picture as the MPEG writer takes it: red, green, blue, rows without gaps.
std::vector<std::uint8_t> stage_rgb(const canvas& picture);

// A prop of our own: triangles over a 32 x 32 texture (blue, green, red bytes), each corner
// with its texture position in texels; both faces of every triangle are drawn. Linked under
// parent (the set's root when null).
struct prop_corner {
    float x, y, z, u, v;
};
tree* stage_prop(const char* name, const std::vector<std::uint8_t>& bgr32,
                 const std::vector<prop_corner>& triangles, tree* parent = nullptr);
