#pragma once
// The geometry pipeline: the scene tree of the current screen into pixels, once per frame.
// Two passes over the tree; per node with a body: transform into camera space, cull by the
// box, class and pass per material, clip at the view's edge, and draw through the software
// rasteriser or as triangle batches on the 3D device. Bone nodes draw as blob shadows.
#include "engine/model/body.h"
#include "engine/scene/math.h"

#include <cstdint>

struct tree;

// Outcode bits of a camera-space point (the view is -z <= x, y <= z).
enum : std::uint8_t { out_left = 0x1, out_top = 0x2, out_right = 0x4, out_bottom = 0x8 };

constexpr int max_batch = 3072; // vertices per hardware draw call
// Ring nodes of the clipper, one per scratch slot: node k's own vertex is slot k - clip_room.
constexpr int clip_nodes = clip_room;

// Draws the current screen's scene tree (both passes, then the end of the 3D scene).
void scene_draw();
// Installs the pipeline as the scene's node drawer (scene_draw also does it).
void pipeline_install();
// Draws the current node's body (curtree) in the current pass.
void body_draw(int bodyid);

void outcodes(const vec* v, std::uint8_t* codes, int count);
// Per face: codes[2f] = AND, codes[2f + 1] = OR of its corners' outcodes.
void face_codes(const face* faces, const std::uint8_t* vcodes, std::uint8_t* codes, int nface);
int box_cull(const matrix& mv, const vec& boxmin, const vec& boxmax);
void envmap_uv(const matrix& rot, const vec* normals, texel* texels, int count);

// The class and pass of a material on each path, from its opacity and the node's fade.
// Software: returns the class (0 not drawn, 1 opaque, 2 translucent, 3 no depth buffer)
// and the pass (1 or 2). Hardware: returns whether it is drawn, sets or clears HASTRANS,
// gives the alpha and the pass.
int material_class_sw(const mat& m, float fade, int* pass);
bool material_class_hw(mat& m, float fade, int* alpha, int* pass);

// The clippers: a polygon of up to 7 corners (indices, scratch slots -clip_room..-1 included) in
// out, returning its corner count, or 0 when the face is dropped.
//   clip_camera: camera-space vertices (cam), their texels and colours; the corners end up
//                projected into proj's scratch slots.
//   clip_screen: projected vertices (proj) and texels.
int clip_camera(const face& f, int orcode, vec* cam, texel* tex, std::uint32_t* colours, vec* proj,
                int* out);
int clip_screen(const face& f, int orcode, vec* proj, texel* tex, int* out);

// The shadow matrix: every point drops onto y = 0.15, shifted in x by its height. Bone
// shadows use it as it is in a scene without a downward directional light; otherwise the
// shift follows that light (body_draw).
extern const matrix shadow_matrix;
