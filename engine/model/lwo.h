#pragma once
// The LightWave object reader: the subset of FORM/LWOB the game's content uses (points,
// triangles, surface names and per-surface shading and texture settings), converted into
// bodies with one mat per surface.
#include "engine/model/body.h"

#include <cstdint>

constexpr int lwo_name_len = 64;
constexpr int lwo_max_surfs = 512;
// Far beyond any object of the game; a count above these is a damaged file.
constexpr int lwo_max_points = 1 << 22;
constexpr int lwo_max_polys = 1 << 22;

enum lwo_kind : int { lwo_planar = 0, lwo_cylindrical = 1, lwo_spherical = 2 };

// TFLG bits.
enum : int { lwo_xaxis = 0x1, lwo_yaxis = 0x2, lwo_zaxis = 0x4, lwo_negative = 0x10 };

struct lwo_tex {
    char image[lwo_name_len]; // file name without directory; empty when none
    int kind;
    float size[3];
    float centre[3];
    float widthtiles;
    float heighttiles;
    uint16_t tflags;
    uint16_t clamp; // 0 when both wrap modes repeat
};

struct lwo_surf {
    char name[lwo_name_len];
    uint16_t lumi;
    uint16_t tran;
    int doublesided;
    int no4balpha;
    float smooth; // cosine of the smoothing angle; -2 when no SMAN set it
    lwo_tex ctex;
    lwo_tex ttex;
};

struct lwo_object {
    vec* points;
    int (*polys)[4]; // i0, i1, i2, surface index
    lwo_surf* surfs;
    int npoints;
    int npolys;
    int nsurfs;
};

// The converted body in a scratch record that the next load overwrites.
body* lwo_load(const char* path);
// 1 when read, 0 when the file cannot be opened; other failures end the program.
int lwo_read(const char* path, lwo_object* obj);
void lwo_free(lwo_object* obj);
// Builds the ungrouped body with mats, texels and normals and shares equal vertices;
// returns the number of mats.
int lwo_to_body(const lwo_object* obj, body* out);
// Reorders faces and vertices by mat, one group per mat (empty groups included).
void body_regroup(body* b);

// The path of the object being converted (for messages of the texture build).
extern const char* lwo_curpath;

// Pieces of the conversion, for tests and tools.
void lwo_seam_correct(float* u3, float widthtiles);
// Share map of the given mode (bits 1 texels, 4 normals, 2 smoothing angle); smooth is
// the surface smooth value per mat (mode 2 only).
void body_share_map(const body* b, int mode, const float* smooth, int* map);
