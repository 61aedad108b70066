/*
 * Builds triangle meshes in world units and writes them out as LightWave objects. A mesh is three
 * parallel lists, where triangles refer to points by 0-based index and to surfaces by 1-based
 * number, so entries may be appended but not reordered. For anything that follows the boards,
 * outline_stations cuts the rounded rectangle into stations, and sweep joins neighbouring stations
 * with quads, registering the surface of each part as it goes. Scaling happens in write alone, so
 * everything before it works in one set of units.
 */
#include "content/stock/rinks/rmesh.h"

#include "app/numbers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cmath>

v3 cross(v3 a, v3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(v3 a, v3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The name is the whole key: on a match the other settings of s are ignored and the first
// definition stands. sweep relies on this, asking again for the same surface at each span.
int rmesh::surface(const rsurf& s) {
    for (size_t i = 0; i < surfs.size(); ++i)
        if (surfs[i].name == s.name) return static_cast<int>(i) + 1;
    surfs.push_back(s);
    return static_cast<int>(surfs.size());
}

// Equal positions are not merged, so faces built by quad and tri_facing share no points with their
// neighbours.
int rmesh::point(v3 p) {
    pts.push_back(p);
    return static_cast<int>(pts.size()) - 1;
}

void rmesh::tri(int a, int b, int c, int surf) {
    tris.push_back({a, b, c, surf});
}

void rmesh::tri_facing(v3 a, v3 b, v3 c, v3 facing, int surf) {
    // The front of a LightWave face: (b - a) x (c - b) points out of it.
    if (dot(cross(b - a, c - b), facing) < 0) std::swap(b, c);
    tri(point(a), point(b), point(c), surf);
}

void rmesh::quad(v3 a, v3 b, v3 c, v3 d, v3 facing, int surf) {
    // Adds the normals at corners b and d, so a quad with one edge shrunk to a point still gets a
    // direction from the other corner.
    v3 n = cross(b - a, c - b) + cross(d - c, a - d);
    if (dot(n, facing) < 0) {
        // Swapping b and d reverses the winding but keeps a-c as the diagonal the two triangles
        // share.
        std::swap(b, d);
    }
    int ia = point(a), ib = point(b), ic = point(c), id = point(d);
    tri(ia, ib, ic, surf);
    tri(ia, ic, id, surf);
}

void rmesh::box(v3 lo, v3 hi, int surf) {
    block(lo, hi, surf, surf);
    quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0},
         surf);
}

void rmesh::block(v3 lo, v3 hi, int side_surf, int top_surf) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1}, side_surf);
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1}, side_surf);
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}, side_surf);
    quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {1, 0, 0}, side_surf);
    quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0}, top_surf);
}

rmesh rmesh::mirrored(const std::function<rsurf(const rsurf&)>& remap) const {
    rmesh out;
    for (const rsurf& s : surfs) {
        // remap sees the surface before the flip, so it works with the upright centre and size. A
        // band from 0 to 40 has centre 20 and size 40, which become -20 and -40 below.
        rsurf r = remap(s);
        // The picture flips with the geometry, so the reflection reads upside down.
        r.centre[1] = -r.centre[1];
        r.size[1] = -r.size[1];
        // Pushed directly and not through surface(), which would merge equal names and shift the
        // numbers the triangles hold.
        out.surfs.push_back(r);
    }
    for (v3 p : pts) out.pts.push_back({p.x, -p.y, p.z});
    // Negating y turns each triangle inside out; exchanging the last two corners turns it back.
    for (auto t : tris) out.tris.push_back({t[0], t[2], t[1], t[3]});
    return out;
}

void rmesh::write(const std::string& path, bool unscaled) const {
    const float sx = unscaled ? 1 : rink_scene_sx, sy = unscaled ? 1 : rink_scene_sy,
                sz = unscaled ? 1 : rink_scene_sz;
    lwo_desc d;
    for (const rsurf& s : surfs) {
        d.surfaces.push_back(s.name);
        lwo_surface_chunk c;
        c.name = s.name;
        c.subs.push_back({"COLR", {200, 200, 200, 0}});
        c.subs.push_back(lwo_sub_u16("FLAG", s.double_sided ? 0x100 : 0));
        c.subs.push_back(lwo_sub_u16("LUMI", s.lumi));
        c.subs.push_back(lwo_sub_u16("DIFF", 230));
        if (s.tran) c.subs.push_back(lwo_sub_u16("TRAN", s.tran));
        if (!s.image.empty()) {
            // CTEX opens the texture and the T entries after it describe that texture, so it has
            // to come first.
            c.subs.push_back(lwo_sub_string("CTEX", s.map == rm_cylinder ? "Cylindrical Image Map"
                                                                         : "Planar Image Map"));
            c.subs.push_back(lwo_sub_u16("TFLG", s.axis));
            c.subs.push_back(
                lwo_sub_float3("TSIZ", s.size[0] / sx, s.size[1] / sy, s.size[2] / sz));
            c.subs.push_back(
                lwo_sub_float3("TCTR", s.centre[0] / sx, s.centre[1] / sy, s.centre[2] / sz));
            c.subs.push_back(lwo_sub_u16x2("TWRP", s.repeat ? 2 : 1, s.repeat ? 2 : 1));
            // A count of repeats, not a length, so it is not divided by the scale.
            c.subs.push_back(lwo_sub_float("TFP0", s.widthtiles));
            c.subs.push_back(lwo_sub_float("TFP1", 1.0f));
            c.subs.push_back(lwo_sub_string("TIMG", s.image));
        }
        d.surfs.push_back(c);
    }
    for (v3 p : pts) d.points.push_back({p.x / sx, p.y / sy, p.z / sz});
    for (auto t : tris) d.polys.push_back({{t[0], t[1], t[2]}, t[3]});
    write_binary_file(path, lwo_write(d));
}

// --- the outline ---------------------------------------------------------------------------

std::vector<station> outline_stations(const outline& o, float step, float corner_deg) {
    std::vector<station> out;
    const float sa = o.a - o.r, sb = o.b - o.r; // straight half-lengths
    auto straight = [&](float x0, float z0, float x1, float z1, float nx, float nz, int part) {
        const float len = std::hypot(x1 - x0, z1 - z0);
        // Rounded up so no span is longer than step: a length of 100 with step 30 gives 4 spans of
        // 25. A straight of zero length still gives one station.
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        // Stops short of the end point, which the next straight or corner adds as its own first
        // station.
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / n;
            out.push_back({x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, nx, nz, part, 0, 0});
        }
    };
    // A corner from angle a0 to a1 (degrees, 0 along +x, 90 along +z) round its centre.
    auto corner = [&](float cx, float cz, float a0, float a1, int part) {
        const int n = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / corner_deg)));
        for (int i = 0; i < n; ++i) {
            const float a = (a0 + (a1 - a0) * static_cast<float>(i) / n) * pi_f / 180;
            out.push_back({cx + o.r * std::cos(a), cz + o.r * std::sin(a), std::cos(a), std::sin(a),
                           part, cx, cz});
        }
    };
    straight(-sa, o.b, sa, o.b, 0, 1, op_north);
    corner(sa, sb, 90, 0, op_ne);
    straight(o.a, sb, o.a, -sb, 1, 0, op_east);
    corner(sa, -sb, 0, -90, op_se);
    straight(sa, -o.b, -sa, -o.b, 0, -1, op_south);
    corner(-sa, -sb, -90, -180, op_sw);
    straight(-o.a, -sb, -o.a, sb, -1, 0, op_west);
    // Starts at 180 where the previous corner ended at -180: the same direction, written so that
    // the angle keeps falling.
    corner(-sa, sb, 180, 90, op_nw);
    station first = out.front();
    // Closes the loop. No span starts here, so the part it carries is not used by sweep.
    out.push_back(first);
    return out;
}

// The normal has unit length, so offset is a true distance; a negative one moves towards the ice.
v3 at(const station& s, float offset, float y) {
    return {s.x + s.nx * offset, y, s.z + s.nz * offset};
}

namespace {

// The surface of a band on one part of the outline.
int band_surface(rmesh& m, const band_map& map, const std::string& prefix, int part,
                 const station& s, float mid_offset) {
    rsurf r;
    r.name = prefix + std::to_string(part);
    r.image = map.image;
    r.tran = map.tran;
    if (map.floor) {
        // One surface without a part number serves the whole ring, so the tiles run on unbroken
        // across straights and corners.
        r.name = prefix;
        r.axis = 2;
        r.size[0] = r.size[2] = map.period;
        return m.surface(r);
    }
    const float h = map.y1 - map.y0;
    r.size[1] = h;
    r.centre[1] = (map.y0 + map.y1) / 2;
    // Left to right as seen from the side the band faces.
    const float flip = map.outward ? -1.0f : 1.0f;
    switch (part) {
    case op_north:
        r.axis = 4;
        r.size[0] = map.period * flip;
        break;
    case op_south:
        r.axis = 4;
        // Opposite sides are seen from opposite directions, so the sign changes between north and
        // south, and likewise between east and west.
        r.size[0] = -map.period * flip;
        break;
    case op_east:
        r.axis = 1;
        r.size[2] = -map.period * flip;
        break;
    case op_west:
        r.axis = 1;
        r.size[2] = map.period * flip;
        break;
    default: {
        r.map = rm_cylinder;
        r.axis = 2;
        r.centre[0] = s.cx;
        r.centre[2] = s.cz;
        // Measured at the middle of the band, as a sloping one has a different radius at each
        // edge. The floor of 1 keeps the repeat count from reaching zero or changing sign when the
        // offset cancels the corner radius.
        const float radius = std::max(1.0f, std::hypot(s.x - s.cx, s.z - s.cz) + mid_offset);
        // Circumference over period: radius 163 with period 256 gives about 4 repeats, stored as
        // -4 for a band facing the ice.
        r.widthtiles = -2 * pi_f * radius / map.period * flip;
        break;
    }
    }
    return m.surface(r);
}

} // namespace

// Bands in one mesh that differ in image, height or period need different prefixes, or the later
// one takes the earlier one's surfaces. from must be 0 or more.
void sweep(rmesh& m, const std::vector<station>& st, float o0, float y0, float o1, float y1,
           const band_map& map, const std::string& prefix, int from, int to) {
    const int n = static_cast<int>(st.size()) - 1;
    // Counts spans, one fewer than the stations: 101 stations allow to at most 100.
    if (to < 0 || to > n) to = n;
    for (int i = from; i < to; ++i) {
        const station& a = st[static_cast<size_t>(i)];
        const station& b = st[static_cast<size_t>(i) + 1];
        const int surf = band_surface(m, map, prefix, a.part, a, (o0 + o1) / 2);
        const v3 pa0 = at(a, o0, y0), pb0 = at(b, o0, y0), pb1 = at(b, o1, y1), pa1 = at(a, o1, y1);
        // The band faces the ice (or away from it); a level band faces up.
        const float nx = (a.nx + b.nx) / 2, nz = (a.nz + b.nz) / 2;
        const float s = map.outward ? 1.0f : -1.0f;
        // On a level band the quad's normal is vertical, so the sideways parts add nothing and the
        // small 0.05 alone decides that it faces up. On an upright wall it has no effect.
        const v3 facing = {nx * s, 0.05f, nz * s};
        m.quad(pa0, pb0, pb1, pa1, facing, surf);
    }
}
