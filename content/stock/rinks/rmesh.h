#pragma once
// Rink geometry in world units. A rink scene is scaled by (20, 10, 20) when the game loads it,
// so objects are written at a twentieth across and a tenth in height: rmesh keeps world units
// and divides when it writes (texture sizes and centres alike, so every projection maps as it
// was authored). Also the sweep of a profile around the boards' rounded rectangle, which makes
// the boards, the stands and the walls.
#include <array>
#include <functional>
#include <string>
#include <vector>

struct v3 {
    float x = 0, y = 0, z = 0;
};
inline v3 operator+(v3 a, v3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline v3 operator-(v3 a, v3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline v3 operator*(v3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
v3 cross(v3 a, v3 b);
float dot(v3 a, v3 b);

// The scale the game gives a rink scene (game/rink/rink.h).
constexpr float rink_scene_sx = 20.0f, rink_scene_sy = 10.0f, rink_scene_sz = 20.0f;

enum rsurf_map : int { rm_planar = 0, rm_cylinder = 1 };

// A surface with its image map, sizes and centres in world units.
struct rsurf {
    std::string name;
    std::string image;
    int map = rm_planar;
    int axis = 4; // 1 x, 2 y, 4 z
    float size[3] = {1, 1, 1};
    float centre[3] = {0, 0, 0};
    float widthtiles = 1; // cylindrical: repeats round the axis (negative turns the image)
    int lumi = 255;       // the rinks carry their light in their pictures
    bool repeat = true;
    bool double_sided = false;
    int tran = 0; // TRAN: opacity 255 - tran
};

struct rmesh {
    std::vector<rsurf> surfs;
    std::vector<v3> pts;
    std::vector<std::array<int, 4>> tris; // a, b, c, surface (1-based)

    // The surface's number; a surface of the same name is returned as it is.
    int surface(const rsurf& s);
    int point(v3 p);
    void tri(int a, int b, int c, int surf);
    // Corners in either order: the quad is wound to face `facing`.
    void quad(v3 a, v3 b, v3 c, v3 d, v3 facing, int surf);
    void tri_facing(v3 a, v3 b, v3 c, v3 facing, int surf);
    // An axis-aligned box, every side facing out.
    void box(v3 lo, v3 hi, int surf);
    // Every side but the bottom, with the top on its own surface.
    void block(v3 lo, v3 hi, int side_surf, int top_surf);
    // The mirror image under the ice (y negated, winding turned), each surface through remap.
    rmesh mirrored(const std::function<rsurf(const rsurf&)>& remap) const;
    // Writes the object at the rink scene's scale (or at scale 1 when unscaled is set: the
    // track is a screen scene of its own).
    void write(const std::string& path, bool unscaled = false) const;
};

// --- the boards' outline -------------------------------------------------------------------

// A rounded rectangle: half-lengths along x and z and the corner radius, centred at the origin.
struct outline {
    float a, b, r;
};

// Parts of the outline: the four straights, then the four corners.
enum outline_part : int {
    op_north = 0, // the +z side
    op_east,      // the +x end
    op_south,     // the -z side
    op_west,      // the -x end
    op_ne,        // corners
    op_se,
    op_sw,
    op_nw,
    op_count,
};

// A point of the outline with its outward normal (in x and z).
struct station {
    float x, z, nx, nz;
    int part;     // of the span from this station to the next
    float cx, cz; // the corner's centre (corners only)
};

// The outline clockwise seen from above (+z side first, running to +x), straights cut every
// step units and corners every corner_deg degrees; the last station repeats the first.
std::vector<station> outline_stations(const outline& o, float step, float corner_deg);
// A station moved outwards by offset.
v3 at(const station& s, float offset, float y);

// How a swept band is textured: v by height (y1 at the image's top, y0 at its bottom), u along
// the outline repeating every `period` units, read left to right from the facing side.
struct band_map {
    std::string image;
    float y0 = 0, y1 = 1;
    float period = 256;
    int tran = 0;
    bool outward = false; // faces away from the ice (the band's back)
    bool floor = false;   // a horizontal band: planar from above, period square tiles
};

// A band from (offset o0, height y0) to (o1, y1) along stations [from, to) (to < 0: all),
// one surface per part (named prefix + part) so each straight and corner maps on its own.
void sweep(rmesh& m, const std::vector<station>& st, float o0, float y0, float o1, float y1,
           const band_map& map, const std::string& prefix, int from = 0, int to = -1);
