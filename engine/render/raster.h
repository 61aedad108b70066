#pragma once
// The software rasteriser: textured, unlit, affine triangles into the 16-bit frame with the
// 16-bit depth buffer (larger is nearer). Three modes, from the material's render class:
// 1 opaque with depth test, 2 a 50 % blend with the frame, 3 no depth buffer at all.
// Triangles arrive clipped to the screen; vertex indices may reach clip_room below 0 (the
// scratch slots clipping writes into), so the vertex and texel arrays need that room in front.
#include "engine/model/body.h"

#include <cstdint>

// Frame state, once per body per pass. A null pointer or 0 keeps the previous value.
// Vertices are projected: x', y' in pixels from the screen centre (y' down), z' = 1/depth.
void raster_begin(const vec* verts, const texel* texels, const mat* mats, std::uint16_t* frame,
                  std::uint16_t* depth, int width, int height, int pitch, int layout);
// Mode and texture of a material, before its faces.
void raster_material(int m);
// Fills one triangle; counter-clockwise (on screen) and zero-area triangles draw nothing.
void raster_triangle(int i0, int i1, int i2);
