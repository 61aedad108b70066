#pragma once
// The engine's compiled model: meshes with per-frame vertices and normals, materials with
// their textures, and the global body table. Bodies are referred to by their index in the
// table (the body id), -1 for none.
#include "engine/texture/material.h"

#include <cstdint>

struct vec {
    float x, y, z, w;
};

// Texture coordinates in texture widths and heights (1.0 spans the texture once).
struct texel {
    float u, v;
};

// The front face is the one whose corners run i0, i1, i2.
struct face {
    int i0, i1, i2;
    int mat;
};

// A run of faces and the run of vertices they use, all sharing one mat.
struct group {
    int mat;
    int vert;
    int nvert;
    int face;
    int nface;
};

constexpr int matname_len = 16; // surface names cut to 15 characters
constexpr int body_name_len = 64;

struct body {
    vec** verts;   // nframe pointers, each to nvert positions
    vec** norms;   // nframe pointers, each to nvert normals
    texel* texels; // nvert texels, with clip_room free texels before the first
    face* faces;
    group* groups;
    mat* mats;
    char (*matnames)[matname_len];
    int nframe;
    int nvert;
    int nface;
    int ngroup;
    int nmat;
    int deformed;         // bones the vertices are bound to (0 for a rigid body)
    uint16_t* boneidx;    // nvert: the bone each vertex follows
    uint16_t* bonenchild; // deformed: bone structure recorded at binding time
    vec boxmin, boxmax;
    vec boneboxmin, boneboxmax;
    char name[body_name_len];
};

// The clip room: every per-vertex array the clipper works in (a body's texels, a node's
// camera-space vertices and colours, the hardware path's projections) holds this many spare
// entries in front of vertex 0, the clipper's scratch slots -clip_room..-1. The array's
// pointer is vertex 0: whoever allocates the block adds clip_room to its start, and gives
// back pointer - clip_room.
constexpr int clip_room = 12;

// The body table.
constexpr int max_bodies = 2048;
extern body bodies[max_bodies];
extern int nbodies;      // records in use; ids run 0..nbodies-1
extern int bodypermbase; // persistent mark: bodies below it live for the whole run

int body_load(const char* path); // -1 for no path
int body_find(const char* name); // case-insensitive, name cut to 63 characters; -1 if absent
void body_mark();
void body_unmark();
void body_free_above_mark();

// Procedural box bodies (markers of nulls, cameras and lights, and simple props). The
// mat gets the given pixels as pixels and pixelbase with mid -1: the caller registers the
// texture (tex_create on mats[0]) so that freeing the body gives it back; a mat left at
// mid -1 gives nothing back. body_box_begin does nothing for a name already in the table,
// and body_box_end then returns that body's id.
void body_box_begin(int nvert, int nface, int mlogw, int mlogh, uint16_t* pixels, const char* name,
                    int mhflags);
void body_box_vertex(float x, float y, float z, float u, float v);
void body_box_face(int a, int b, int c);
void body_box(float x0, float y0, float z0, float x1, float y1, float z1);
int body_box_end();

// Helpers shared with the LWO conversion and other builders.
void body_bounds(body* b);       // boxmin/boxmax and the bone box over all frames
void body_flat_normals(body* b); // per-face normals summed at the corners, normalised
// Frees every array of a body record (and gives its textures back) and clears it.
void body_release(body* b);
texel* body_texels_alloc(int n); // n texels after clip_room free ones
void body_texels_free(texel* t); // frees a block from body_texels_alloc
