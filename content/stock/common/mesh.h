#pragma once
// Building LightWave objects from triangles: surfaces with their image maps, points, and
// faces wound the LightWave way (clockwise on screen seen from the front, so that
// (p1 - p0) x (p2 - p1) points out of the front).
#include "content/writers/lwo_writer.h"

#include <string>

struct surface_desc {
    std::string name;
    std::string image;                    // TIMG; empty: no colour texture
    const char* map = "Planar Image Map"; // CTEX kind
    int axis = 4;                         // TFLG axis bit: 1 x, 2 y, 4 z
    float size[3] = {1, 1, 1};            // TSIZ
    float centre[3] = {0, 0, 0};          // TCTR
    int lumi = 0;                         // LUMI: non-zero draws at full brightness
    bool double_sided = false;
    bool repeat = false;           // TWRP 2 2 (maps round the object always repeat)
    float widthtiles = 1;          // TFP0 for cylindrical and spherical maps
    int r = 200, g = 200, b = 200; // COLR, for LightWave's own preview
};

struct mesh_builder {
    lwo_desc d;
    // Returns the surface's 1-based number; a second call with the same name returns it.
    int surface(const surface_desc& s);
    int point(float x, float y, float z);
    void tri(int a, int b, int c, int surf);
    // a b c d clockwise seen from the front.
    void quad(int a, int b, int c, int d, int surf);
    // An axis-aligned box; the side facing -z (towards the default camera) gets front_surf,
    // the others side_surf. A front_surf of 0 leaves that side open.
    void box(float x0, float y0, float z0, float x1, float y1, float z1, int front_surf,
             int side_surf);
    bool write(const std::string& path) const;
};
