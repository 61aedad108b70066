// routine/: the skater. Four body types (skater2.lwo the star's build, skater3 athletic,
// skater4 petite, skater5 curvy) modelled over the one rest skeleton of rig.cpp, the skirt,
// their costume images (the star's default look), her face, and one standing move scene
// (stand.lws) that carries the shared rig branch.
#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/stock/skater/body.h"
#include "content/stock/skater/rig.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"
#include "engine/scene/math.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Points and directions are the engine's vec (w unused), with the engine's vector routines.
vec cross(const vec& a, const vec& b) {
    vec out = {};
    vec_cross(a, b, out);
    return out;
}
// A unit vector along a; straight up for a zero one.
vec norm(const vec& a) {
    // The preset up vector survives when a has no length, so a ring whose neighbours coincide with
    // it still gets a usable tube direction instead of a division by zero.
    vec out = {0, 1, 0, 0};
    if (vec_length(a) > 0) vec_normalize(a, out);
    return out;
}

using shape = body_shape;

// The costume's surfaces, in the order the costume code lists them, with their images.
struct skin_surface {
    // The spelling counts, odd capitals included: build_body() looks surfaces up by exact name
    // through surf(), and picks their texture mapping by comparing or searching the same strings.
    const char* name;
    const char* image;
};
// build_body() registers these in this order before it makes any geometry. The skirt is a mesh of
// its own with its own surface, so it has no row here.
constexpr skin_surface costume_surfaces[] = {
    {"torso frnt", "torsofrnt.tga"},
    {"body", "body.tga"},
    {"SKATE", "skate.tga"},
    {"SKATERT", "skatert.tga"},
    {"SKATELT", "skatelt.tga"},
    {"SKATETOPRT", "skatetoprt.tga"},
    {"SKATETOPLfT", "skatetoplft.tga"},
    {"SKATETOE", "skatetoe.tga"},
    {"SKATEBOTTOM", "skatebottom.tga"},
    {"head", "head.tga"},
    {"armrt", "armrt.tga"},
    {"armlft", "armlft.tga"},
    {"leglft", "leglft.tga"},
    {"legrt", "legrt.tga"},
    {"hairtie", "hairtie.tga"},
    {"side", "side.tga"},
};

// Wraps a mesh_builder so that the shapes below can be written with vec points and surface names,
// without caring about winding: callers pass triangles in either order, and tri_out() settles
// which side is the front.
struct builder {
    mesh_builder m;
    int surf(const char* name) {
        // Surface numbers count from 1, so the first registered surface gives 1. 0 means the name
        // is not registered, which is why surfaces have to be added before the parts that use
        // them.
        for (size_t i = 0; i < m.d.surfaces.size(); ++i)
            if (m.d.surfaces[i] == name) return static_cast<int>(i) + 1;
        return 0;
    }
    int pt(vec p) { return m.point(p.x, p.y, p.z); }
    // Reads a point back by the index pt() returned; these indices count from 0, unlike the
    // surface numbers.
    vec at(int i) const { return {m.d.points[i][0], m.d.points[i][1], m.d.points[i][2], 0}; }
    // A triangle turned so that its front faces away from inside.
    void tri_out(int a, int b, int c, int s, vec inside) {
        vec pa = at(a), pb = at(b), pc = at(c);
        // The sign of the normal against the direction from inside to the triangle's middle tells
        // which way it faces; a negative product swaps two corners and so reverses the winding.
        // The test is only as good as the inside point: it must lie behind the triangle's plane,
        // so long or bent parts pass a local point per section rather than one for the whole part.
        vec n = cross(pb - pa, pc - pb);
        vec mid = (pa + pb + pc) * (1.0f / 3);
        if (vec_dot(n, mid - inside) < 0) std::swap(b, c);
        m.tri(a, b, c, s);
    }
};

// One cross-section of a tube. The two rb radii let front and back differ, as on the torso;
// round_ring() sets all three alike.
struct ring {
    vec c;
    float ra, rb_front, rb_back; // radius along u, along v (front half, back half)
};

// A tube through rings; surface chosen per triangle from its centroid. Caps close the ends
// to a point when asked.
void tube(builder& b, const std::vector<ring>& rings, int segs,
          const std::function<int(vec)>& surface_of, bool cap_start, bool cap_end) {
    std::vector<std::vector<int>> idx;
    for (size_t i = 0; i < rings.size(); ++i) {
        // An inner ring is set square to the line between its two neighbours, which halves the
        // bend at a joint; the first and last ring use their single neighbour.
        vec prev = rings[i > 0 ? i - 1 : i].c, next = rings[i + 1 < rings.size() ? i + 1 : i].c;
        vec d = norm(next - prev);
        // The reference axis must not be nearly parallel to the tube, or the cross product would
        // vanish. It is z normally and x for tubes running along z. The choice is made ring by
        // ring, and rings are joined point k to point k, so all rings of one tube need the same
        // choice to line up.
        vec r = std::fabs(d.z) < 0.9f ? vec{0, 0, 1, 0} : vec{1, 0, 0, 0};
        // v comes out as the part of r that is square to d. For an upright tube that is +z, her
        // back, whether the rings run up or down. For a tube along z, such as the foot, v lies
        // along x, so there ra is the half height and the rb radii are the half width.
        vec u = norm(cross(r, d)), v = norm(cross(d, u));
        std::vector<int> row;
        for (int k = 0; k < segs; ++k) {
            float a = 2 * pi_f * k / segs;
            float s = std::sin(a);
            // A negative sine is the -v half, which on an upright tube is the side facing -z, so
            // rb_front shapes her front.
            float rb = s < 0 ? rings[i].rb_front : rings[i].rb_back;
            row.push_back(b.pt(rings[i].c + u * (rings[i].ra * std::cos(a)) + v * (rb * s)));
        }
        idx.push_back(row);
    }
    auto centroid = [&](int p, int q, int r) { return (b.at(p) + b.at(q) + b.at(r)) * (1.0f / 3); };
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        // Midway between the two ring centres is inside this section even when the whole tube
        // bends, so the triangles face outward along a bent limb too.
        vec inside = (rings[i].c + rings[i + 1].c) * 0.5f;
        for (int k = 0; k < segs; ++k) {
            // The modulo joins the last point of a ring to its first, closing the tube without
            // doubled points along the seam.
            int a = idx[i][k], c = idx[i][(k + 1) % segs], d = idx[i + 1][k],
                e = idx[i + 1][(k + 1) % segs];
            b.tri_out(a, c, e, surface_of(centroid(a, c, e)), inside);
            b.tri_out(a, e, d, surface_of(centroid(a, e, d)), inside);
        }
    }
    auto cap = [&](size_t i, vec tip) {
        int t = b.pt(tip);
        // The reference point lies on the far side of the ring from the tip, within the tube, so
        // the fan's triangles face out past the end.
        vec inside = rings[i].c + (rings[i].c - tip) * 0.5f;
        for (int k = 0; k < segs; ++k) {
            int a = idx[i][k], c = idx[i][(k + 1) % segs];
            b.tri_out(a, c, t, surface_of(centroid(a, c, t)), inside);
        }
    };
    // The tip stands 0.6 of the ring's ra beyond the end: a limb ending with radius 1 grows by
    // 0.6. Two rings are needed to know the direction, and the size check also keeps the index
    // below from wrapping on an empty list.
    if (cap_start && rings.size() > 1)
        cap(0, rings[0].c + norm(rings[0].c - rings[1].c) * (rings[0].ra * 0.6f));
    if (cap_end && rings.size() > 1) {
        size_t n = rings.size() - 1;
        cap(n, rings[n].c + norm(rings[n].c - rings[n - 1].c) * (rings[n].ra * 0.6f));
    }
}

ring round_ring(vec c, float r) {
    return {c, r, r, r};
}

// A limb along bone points with radii at each point.
void limb(builder& b, const std::vector<vec>& pts, const std::vector<float>& radii, int s,
          int segs = 10) {
    std::vector<ring> rings;
    // radii is read with the index of pts, so it must hold at least as many values.
    for (size_t i = 0; i < pts.size(); ++i) rings.push_back(round_ring(pts[i], radii[i]));
    tube(
        b, rings, segs, [s](vec) { return s; }, true, true);
}

vec lerp(vec a, vec b, float t) {
    return a + (b - a) * t;
}

void torso(builder& b, const shape& sh) {
    int front = b.surf("torso frnt"), back = b.surf("body");
    struct level {
        float y, rx, rzf, rzb, f;
    };
    // f: which girth applies (0 hips, 1 waist, 2 chest)
    static constexpr level levels[] = {
        {21.9f, 2.6f, 1.8f, 2.0f, 0},   {23.2f, 3.6f, 2.2f, 2.5f, 0},  {25.2f, 3.5f, 2.1f, 2.4f, 0},
        {27.6f, 2.75f, 1.85f, 1.9f, 1}, {30.2f, 3.0f, 2.0f, 1.95f, 1}, {32.6f, 3.4f, 2.6f, 2.1f, 2},
        {34.4f, 3.7f, 2.5f, 2.1f, 2},   {35.9f, 4.3f, 1.9f, 1.9f, 2},  {36.8f, 3.5f, 1.6f, 1.6f, 2},
        {37.4f, 1.7f, 1.25f, 1.25f, 2},
    };
    std::vector<ring> rings;
    for (const level& l : levels) {
        // Only the radii take the girth factor; the heights stay fixed so that every body type
        // fits the one skeleton. With a waist of 1.1 the ring at 27.6 gets a side radius of 2.75 *
        // 1.1 = 3.025.
        float g = l.f == 0 ? sh.hips : l.f == 1 ? sh.waist : sh.chest;
        rings.push_back({{0, l.y, 0.15f, 0}, l.rx * g, l.rzf * g, l.rzb * g});
    }
    // The rings are centred on z = 0.15 and their points 0 and 8 lie exactly on that plane, so the
    // front and back surfaces meet in a clean line down each side and no triangle straddles it.
    tube(
        b, rings, 16, [&](vec c) { return c.z < 0.15f ? front : back; }, true, true);
}

void head(builder& b, const shape& sh) {
    int face = b.surf("head"), hair = b.surf("side"), tie = b.surf("hairtie");
    vec c = {0, 42.1f, 0.15f, 0};
    float rx = 2.25f * sh.head, ry = 2.85f * sh.head, rz = 2.5f * sh.head;
    // These give steps of 18 degrees up and 20 degrees around. The neighbour tests below use the
    // same 18 and 20 as plain numbers, so they must change along with these counts.
    const int lat = 10, lon = 18;
    std::vector<std::vector<int>> g(lat + 1);
    auto face_region = [](float la, float lo) {
        // lo 0 is straight at the viewer (-z); the hairline is above the brows.
        return std::fabs(lo) < 72 && la < 38 && la > -80;
    };
    for (int i = 0; i <= lat; ++i) {
        float la = -90 + 180.0f * i / lat;
        for (int j = 0; j < lon; ++j) {
            float lo = -180 + 360.0f * j / lon;
            // A point counts as face if it or a point one step away is in the region, which keeps
            // the border of the face flush with the skull. At la 0, lo 80 is outside but lo - 20 =
            // 60 is inside, so it is not puffed; lo 100 gives 80 and is hair.
            bool inface = face_region(la, lo) || face_region(la, lo - 20) ||
                          face_region(la, lo + 20) || face_region(la - 18, lo);
            // Hair stands a little off the skull away from the face.
            float puff = inface ? 1.0f : 1.07f;
            float cl = std::cos(la * pi_f / 180), sl = std::sin(la * pi_f / 180);
            vec p = {c.x + rx * puff * cl * std::sin(lo * pi_f / 180), c.y + ry * puff * sl,
                     c.z - rz * puff * cl * std::cos(lo * pi_f / 180), 0};
            // A slimmer chin.
            if (la < -30) p.x = c.x + (p.x - c.x) * (0.8f + 0.2f * (la + 90) / 60);
            g[i].push_back(b.pt(p));
        }
    }
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            // The surface is chosen at the middle of each cell. The middles that pass are lo -70
            // to 70 and la -63 to 27, so the face is 8 cells wide and 6 high.
            float la = -90 + 180.0f * (i + 0.5f) / lat, lo = -180 + 360.0f * (j + 0.5f) / lon;
            int s = face_region(la, lo) ? face : hair;
            int a = g[i][j], bb = g[i][(j + 1) % lon], cc = g[i + 1][(j + 1) % lon],
                d = g[i + 1][j];
            // In the bottom and top rows all points of the pole ring fall on one spot. The two
            // conditions leave out the triangle that would have an edge there and so no area.
            if (i > 0) b.tri_out(a, bb, cc, s, c);
            if (i + 1 < lat) b.tri_out(a, cc, d, s, c);
        }
    // The bun at the back of the head, and its tie.
    std::vector<ring> bun;
    vec bc = {0, c.y + ry * 0.62f, c.z + rz * 0.78f, 0};
    for (int i = 0; i <= 4; ++i) {
        float t = -1 + 2.0f * i / 4;
        // The radii follow a sphere, but the floor of 0.05 keeps the end rings at about 0.29
        // instead of 0, leaving an end that the cap can close.
        float r = 1.3f * std::sqrt(std::max(0.05f, 1 - t * t));
        bun.push_back(round_ring(bc + vec{0, 0, 1.2f * t + 0.9f, 0}, r));
    }
    tube(
        b, bun, 10, [hair](vec) { return hair; }, true, true);
    // A short tube along z between the skull and the bun; the bun's wider rings swallow its rear
    // end.
    limb(b, {bc + vec{0, 0, -0.5f, 0}, bc + vec{0, 0, 0.35f, 0}}, {0.9f, 0.9f}, tie, 10);
}

void build_body(builder& b, const shape& sh, const surface_image_fn& image_of) {
    for (const skin_surface& s : costume_surfaces) {
        surface_desc sp;
        sp.name = s.name;
        // The caller decides the image from the surface name and the default file, so the same
        // geometry can wear other costumes.
        sp.image = image_of(s.name, s.image);
        sp.lumi = 0;
        sp.r = 230, sp.g = 200, sp.b = 200;
        std::string n = s.name;
        if (n == "torso frnt") {
            // 16 high around 29.6 covers y 21.6 to 37.6, just beyond the torso rings at 21.9 and
            // 37.4. The back uses the same height and centre, so both images run at the same
            // scale.
            sp.size[0] = 8.4f, sp.size[1] = 16, sp.centre[1] = 29.6f;
        } else if (n == "body") {
            sp.map = "Cylindrical Image Map", sp.axis = 2, sp.size[1] = 16, sp.centre[1] = 29.6f;
        } else if (n == "head") {
            // The face photo covers the front of the face: a planar map centred on it.
            sp.size[0] = 4.8f, sp.size[1] = 5.9f, sp.centre[1] = 42.0f;
        } else if (n == "side" || n == "hairtie") {
            sp.map = "Spherical Image Map", sp.axis = 2, sp.centre[1] = 42.1f;
        } else if (n.rfind("SKATE", 0) == 0) {
            // 8 high around 3.6 spans y -0.4 to 7.6, from below the blade to above the cuff's
            // upper ring at 7.4.
            sp.map = "Cylindrical Image Map", sp.axis = 2, sp.size[1] = 8, sp.centre[1] = 3.6f;
            // The left and right boots are told apart by the name alone, mixed-case LfT included.
            // The centre 2.6 is a fixed number while the boot itself is built at the ankle's x, so
            // a wider or narrower rest stance in the skeleton has to be carried over here.
            sp.centre[0] = n.find("LT") != std::string::npos || n.find("LfT") != std::string::npos
                               ? 2.6f
                           : n.find("RT") != std::string::npos ? -2.6f
                                                               : 0;
            // The award skaters wear one boot image on every part, and a shared image keeps
            // the wrapping of the part that loads it first: all the parts repeat alike.
            sp.repeat = true;
            // These three surfaces are shared by both feet, so they cannot be centred on one boot
            // and replace the settings just made. Along z the map covers -4 to 2, which takes in
            // the whole blade from -3.4 to 1.6.
            if (n == "SKATE" || n == "SKATETOE" || n == "SKATEBOTTOM") {
                sp.map = "Planar Image Map", sp.axis = 1, sp.size[0] = sp.size[1] = sp.size[2] = 6;
                sp.centre[0] = 0, sp.centre[1] = 1.6f, sp.centre[2] = -1;
            }
        } else {
            // Skin: evenly coloured, so a simple front map does.
            sp.size[0] = 24, sp.size[1] = 48, sp.centre[1] = 22;
        }
        b.m.surface(sp);
    }
    // The parts can only be built now that the loop has registered every surface, since they look
    // their numbers up by name.
    torso(b, sh);
    head(b, sh);
    int rarm = b.surf("armrt"), larm = b.surf("armlft");
    // The neck is skin: it shares the arm's tinted skin texture.
    limb(b, {{0, 36.6f, 0.25f, 0}, {0, 38.2f, 0.2f, 0}, {0, 40.0f, 0.2f, 0}},
         {1.15f * sh.chest, 1.05f, 1.05f}, rarm, 10);
    const std::vector<rig_bone>& bones = skater_bones();
    // i counts from 0 here, as in rig_index, whereas the parent field of rig_bone counts from 1.
    auto bp = [&](int i, bool end) {
        const float* p = end ? bones[i].end : bones[i].start;
        return vec{p[0], p[1], p[2], 0};
    };
    for (int side = 0; side < 2; ++side) {
        // These are rb_larm and rb_rarm; the forearm and hand follow directly, which base + 1 and
        // base + 2 rely on. Reordering skater_bones would silently attach the mesh to the wrong
        // joints.
        int base = side == 0 ? 5 : 8; // leftarm or rightarm
        int s = side == 0 ? larm : rarm;
        vec sh0 = bp(base, false), el = bp(base, true), wr = bp(base + 1, true),
            hd = bp(base + 2, true);
        float a = sh.arms;
        // The first point is set 0.5 towards the body's middle so that the arm starts inside the
        // torso and no gap shows at the shoulder. The arms factor scales thickness only; the
        // joints stay on the skeleton.
        limb(b,
             {sh0 + vec{side == 0 ? -0.5f : 0.5f, 0.15f, 0, 0}, sh0, lerp(sh0, el, 0.5f), el,
              lerp(el, wr, 0.4f), wr},
             {0.75f * a, 0.95f * a, 0.88f * a, 0.75f * a, 0.72f * a, 0.55f * a}, s, 10);
        // The hand: a flattened tube, palm towards the body.
        std::vector<ring> hand = {{wr, 0.5f, 0.3f, 0.3f},
                                  {lerp(wr, hd, 0.5f), 0.62f, 0.28f, 0.28f},
                                  {hd, 0.35f, 0.2f, 0.2f}};
        // The wrist end stays open because the arm's own cap already closes there.
        tube(
            b, hand, 8, [s](vec) { return s; }, false, true);
    }
    int lleg = b.surf("leglft"), rleg = b.surf("legrt");
    for (int side = 0; side < 2; ++side) {
        // These are rb_lthigh and rb_rthigh, with the shin at base + 1.
        int base = side == 0 ? 11 : 15; // leftthigh or rightthigh
        int s = side == 0 ? lleg : rleg;
        vec hip = bp(base, false), knee = bp(base, true), ankle = bp(base + 1, true);
        float l = sh.legs;
        // The leg begins 1.4 above the hip joint, inside the torso, and ends 62 percent of the way
        // down the shin, where the boot takes over.
        limb(b,
             {hip + vec{0, 1.4f, 0, 0}, hip, lerp(hip, knee, 0.45f), knee, lerp(knee, ankle, 0.3f),
              lerp(knee, ankle, 0.62f)},
             {1.5f * l, 1.85f * l, 1.55f * l, 1.1f * l, 1.2f * l, 0.82f * l}, s, 12);
        // The boot: shaft, cuff, foot, toe cap, sole and blade.
        float x = ankle.x;
        int shaft = b.surf(side == 0 ? "SKATELT" : "SKATERT");
        int top = b.surf(side == 0 ? "SKATETOPLfT" : "SKATETOPRT");
        int foot = b.surf("SKATE"), toe = b.surf("SKATETOE"), bottom = b.surf("SKATEBOTTOM");
        // The boot takes only x from the skeleton; its heights, depths and radii are fixed, so
        // every body type wears the same boot and a change to the ankle's height or depth must be
        // repeated here.
        limb(b, {{x, 6.9f, 0.3f, 0}, {x, 4.4f, 0.35f, 0}, {x, 2.2f, 0.45f, 0}}, {1.0f, 0.92f, 1.0f},
             shaft, 12);
        limb(b, {{x, 6.6f, 0.3f, 0}, {x, 7.4f, 0.3f, 0}}, {1.12f, 1.12f}, top, 12);
        std::vector<ring> f = {{{x, 2.0f, 1.15f, 0}, 0.95f, 0.9f, 0.9f},
                               {{x, 2.0f, 0.2f, 0}, 1.05f, 1.0f, 1.0f},
                               {{x, 1.75f, -1.2f, 0}, 0.8f, 0.92f, 0.92f},
                               {{x, 1.55f, -2.0f, 0}, 0.6f, 0.8f, 0.8f},
                               {{x, 1.45f, -2.7f, 0}, 0.4f, 0.6f, 0.6f}};
        // Judged by centroids, everything from the ring at z -2.0 forward is toe cap: a triangle
        // with two points there and one on the ring at -1.2 averages about -1.73 and stays foot.
        tube(
            b, f, 10, [&](vec c) { return c.z < -1.9f ? toe : foot; }, true, true);
        // Sole plate, two stanchions and the blade, all steel.
        auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
            vec ctr = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, 0};
            int p[8];
            for (int i = 0; i < 8; ++i)
                p[i] = b.pt({i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? z1 : z0, 0});
            // The bits of a corner number choose x, y and z (4, 2, 1). Each row walks round one
            // side, changing one bit at a time, so splitting it from its first corner gives two
            // proper triangles: 0, 2, 6, 4 all have bit 1 clear and form the z0 side. The walking
            // direction does not matter, as tri_out() sets the winding.
            static constexpr int q[6][4] = {{0, 2, 6, 4}, {0, 1, 3, 2}, {4, 6, 7, 5},
                                            {0, 4, 5, 1}, {2, 3, 7, 6}, {1, 5, 7, 3}};
            for (const auto& f4 : q) {
                b.tri_out(p[f4[0]], p[f4[1]], p[f4[2]], bottom, ctr);
                b.tri_out(p[f4[0]], p[f4[2]], p[f4[3]], bottom, ctr);
            }
        };
        // Each steel part overlaps the next by 0.05 in height: the plate starts at 1.0 and the
        // stanchions reach 1.05, which start at 0.4 while the blade reaches 0.45. The plate also
        // sinks into the foot. The blade's bottom is at y 0, the ice in the rest pose.
        box(x - 0.75f, 1.0f, -2.4f, x + 0.75f, 1.25f, 1.6f);
        box(x - 0.2f, 0.4f, 0.6f, x + 0.2f, 1.05f, 1.2f);
        box(x - 0.2f, 0.4f, -2.2f, x + 0.2f, 1.05f, -1.6f);
        box(x - 0.1f, 0.0f, -3.4f, x + 0.1f, 0.45f, 1.6f);
    }
}

} // namespace

mesh_builder skater_skirt_mesh(const std::string& image) {
    builder b;
    surface_desc sp;
    sp.name = "skirt";
    sp.image = image;
    sp.map = "Cylindrical Image Map";
    sp.axis = 2;
    sp.size[1] = 8;
    sp.centre[1] = 23.6f;
    // The skirt is an open sheet without caps, so its inner side can be seen from below and must
    // be drawn too.
    sp.double_sided = true;
    int s = b.m.surface(sp);
    std::vector<ring> rings;
    const int segs = 24;
    // Waist to mid-thigh, flaring out; the hem is scalloped by the ring's own radii below.
    static constexpr float levels[][3] = {{27.9f, 3.0f, 2.15f},
                                          {26.4f, 3.9f, 2.9f},
                                          {24.4f, 4.9f, 3.9f},
                                          {22.0f, 5.9f, 4.9f},
                                          {19.8f, 6.7f, 5.7f}};
    std::vector<std::vector<int>> idx;
    for (const auto& l : levels) {
        std::vector<int> row;
        // The hem is recognised as row 4 of the table; adding or removing a row means changing
        // this index.
        bool hem = &l == &levels[4];
        for (int k = 0; k < segs; ++k) {
            float a = 2 * pi_f * k / segs;
            // With 24 points the wave's angle moves 120 degrees per point, so each of the 8
            // scallops is just three points with cosines 1, -0.5 and -0.5. The hem goes from 1.05
            // to 0.975 of its radius and from y 20.3 to 19.55. Another segment count would sample
            // the wave differently.
            float wave = hem ? 1 + 0.05f * std::cos(a * 8) : 1;
            float y = l[0] + (hem ? 0.5f * std::cos(a * 8) : 0);
            row.push_back(
                b.pt({l[1] * wave * std::cos(a), y, 0.15f + l[2] * wave * std::sin(a), 0}));
        }
        idx.push_back(row);
    }
    for (size_t i = 0; i + 1 < idx.size(); ++i) {
        // The reference lies on the skirt's axis, which shares the torso's centre at z 0.15.
        vec inside = {0, (levels[i][0] + levels[i + 1][0]) / 2, 0.15f, 0};
        for (int k = 0; k < segs; ++k) {
            int a = idx[i][k], c = idx[i][(k + 1) % segs], d = idx[i + 1][k],
                e = idx[i + 1][(k + 1) % segs];
            b.tri_out(a, c, e, s, inside);
            b.tri_out(a, e, d, s, inside);
        }
    }
    return b.m;
}

namespace {

// ---- the costume's default images -----------------------------------------------------

constexpr colour skin = {238, 196, 170};
constexpr colour hair = {120, 66, 40};
constexpr colour leotard_hi = {150, 96, 224};
constexpr colour leotard_lo = {70, 30, 140};

void rhinestones(canvas& c, unsigned seed, int count, float size) {
    // A fixed seed gives the same stones on every run. The unsigned arithmetic may wrap freely,
    // and the shift by 8 drops the low bits, which repeat with short periods in a generator of
    // this kind.
    unsigned s = seed;
    for (int k = 0; k < count; ++k) {
        s = s * 1103515245u + 12345u;
        float x = (s >> 8) % c.w;
        s = s * 1103515245u + 12345u;
        float y = (s >> 8) % c.h;
        c.sparkle(x, y, size, palette::ice_white, 0.9f);
    }
}

void write_images(const std::string& dir) {
    {
        canvas c(128, 128);
        c.vgradient(leotard_hi, leotard_lo);
        // A sweetheart neckline in sheer lilac, a pink sash at the waist, crystals.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 128; ++x) {
                // dx runs from 0 at the middle to 1 at the left edge, so the root never gets a
                // negative value. The sheer part ends at row 22 in the middle and at row 40 at the
                // edge, which is why 40 rows are enough.
                float dx = std::fabs(x - 64) / 64.0f;
                if (y < 34 - 18 * std::sqrt(1 - dx * dx) + 6) c.blend(x, y, palette::lilac, 0.6f);
            }
        c.line(0, 66, 128, 72, 7, palette::label_pink);
        c.line(0, 66, 128, 72, 2, {255, 190, 220});
        // Nine crystals hang in a V: the middle one at row 56, each step outward 3 rows higher,
        // the outermost at row 44.
        for (int k = 0; k < 9; ++k)
            c.sparkle(64 + (k - 4) * 11.0f, 44 + std::fabs(k - 4) * -3.0f + 12, 4,
                      palette::ice_white);
        rhinestones(c, 5, 22, 3);
        c.no_black();
        c.write_tga(dir + "/torsofrnt.tga");
    }
    {
        canvas c(128, 128);
        c.vgradient(leotard_hi, leotard_lo);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 128; ++x) c.blend(x, y, palette::lilac, 0.5f * (30 - y) / 30);
        // Level here, at 69, the mean of the front sash's 66 and 72.
        c.line(0, 69, 128, 69, 7, palette::label_pink);
        rhinestones(c, 9, 18, 3);
        c.no_black();
        c.write_tga(dir + "/body.tga");
    }
    {
        canvas c(128, 64);
        c.vgradient({120, 74, 210}, {196, 150, 246});
        for (int x = 0; x < 128; x += 8) c.line(x, 0, x + 3, 64, 1.5f, {230, 200, 255}, 0.35f);
        c.vgradient(0, 56, 128, 64, {210, 180, 250}, {245, 225, 255});
        rhinestones(c, 13, 26, 3);
        c.no_black();
        c.write_tga(dir + "/skirt.tga");
    }
    auto boot = [&](const char* name, colour trim, bool laces) {
        canvas c(64, 64);
        c.vgradient({250, 250, 255}, {214, 220, 236});
        if (laces)
            for (int y = 6; y < 58; y += 6) {
                c.line(26, y, 38, y + 4, 1.4f, {200, 200, 215});
                c.line(38, y, 26, y + 4, 1.4f, {200, 200, 215});
            }
        // A trim with no red stands for no trim at all, so a colour whose r is 0 cannot be used as
        // one.
        if (trim.r) c.vgradient(0, 0, 64, 8, trim, trim);
        c.no_black();
        c.write_tga(dir + "/" + name);
    };
    boot("skate.tga", {0, 0, 0}, false);
    boot("skatert.tga", {0, 0, 0}, true);
    boot("skatelt.tga", {0, 0, 0}, true);
    boot("skatetoprt.tga", palette::label_pink, false);
    boot("skatetoplft.tga", palette::label_pink, false);
    boot("skatetoe.tga", {0, 0, 0}, false);
    {
        canvas c(64, 64);
        c.vgradient({226, 232, 244}, {120, 130, 150});
        c.line(0, 40, 64, 40, 2, {255, 255, 255}, 0.8f);
        c.no_black();
        c.write_tga(dir + "/skatebottom.tga");
    }
    auto flat = [&](const char* name, colour c0, colour c1) {
        canvas c(32, 32);
        c.vgradient(c0, c1);
        c.no_black();
        c.write_tga(dir + "/" + name);
    };
    // Left and right get identical colours, and the neck uses the right arm's surface, so changing
    // only one of them shows at the neck or between the arms.
    flat("armrt.tga", skin, mix(skin, {200, 150, 130}, 0.3f));
    flat("armlft.tga", skin, mix(skin, {200, 150, 130}, 0.3f));
    // Skating tights: the skin a touch warmer and glossier.
    flat("leglft.tga", mix(skin, {230, 170, 150}, 0.3f), mix(skin, {190, 140, 120}, 0.4f));
    flat("legrt.tga", mix(skin, {230, 170, 150}, 0.3f), mix(skin, {190, 140, 120}, 0.4f));
    {
        canvas c(64, 64);
        c.vgradient(mix(hair, {200, 140, 90}, 0.3f), mix(hair, {30, 16, 10}, 0.4f));
        for (int x = 0; x < 64; x += 3)
            c.line(x, 0, x + 2, 64, 1, mix(hair, {230, 180, 120}, 0.35f), 0.5f);
        c.no_black();
        c.write_tga(dir + "/side.tga");
    }
    {
        canvas c(32, 32);
        c.vgradient(hair, mix(hair, {255, 255, 255}, 0.25f));
        c.no_black();
        c.write_tga(dir + "/hairtie.tga");
    }
    // Her face, 64 x 64: the head texture's default and the "Restore Calyra" picture.
    canvas f(64, 64, skin);
    f.vgradient(mix(skin, {255, 230, 215}, 0.3f), mix(skin, {200, 150, 130}, 0.3f));
    f.vgradient(0, 0, 64, 9, mix(hair, {200, 140, 90}, 0.2f), hair); // hairline
    f.ellipse(9, 16, 10, 12, hair);
    f.ellipse(55, 16, 10, 12, hair);
    for (int side = -1; side <= 1; side += 2) {
        float ex = 32 + side * 11.5f;
        // The factor side mirrors the slope: both brows are at 18.9 on their inner end and 20.1 on
        // the outer.
        f.line(ex - 5, 19.5f - 0.6f * side, ex + 5, 19.5f + 0.6f * side, 1.6f,
               mix(hair, {0, 0, 0}, 0.2f)); // brow
        // Painted from back to front: white, iris, pupil, then the glint. The glint is offset the
        // same way in both eyes, as from a single light.
        f.ellipse(ex, 26, 4.6f, 2.6f, {250, 250, 255});
        f.ellipse(ex, 26, 2.3f, 2.4f, {70, 90, 150});
        f.ellipse(ex, 26, 1.0f, 1.0f, {20, 20, 30});
        f.ellipse(ex + 0.8f, 25.2f, 0.5f, 0.5f, {255, 255, 255});
        f.line(ex - 4.8f, 24.2f, ex + 4.6f, 23.6f, 1.2f, {40, 25, 30}); // lashes
        f.ellipse(ex, 35, 4.5f, 2.5f, {240, 140, 150}, 0.35f);          // blush
    }
    f.line(31, 28, 30, 36, 1.0f, mix(skin, {150, 90, 80}, 0.5f), 0.6f); // nose
    f.line(29.5f, 36.5f, 33, 36.8f, 1.0f, mix(skin, {150, 90, 80}, 0.5f), 0.6f);
    f.ellipse(32, 44, 5.2f, 1.6f, {206, 70, 100}); // lips
    f.line(27.5f, 44, 36.5f, 44, 0.8f, {150, 40, 70});
    f.no_black();
    f.write_tga(dir + "/head.tga");
    // The same canvas goes out under both names, so the two pictures stay identical.
    f.write_tga(dir + "/dvnfce3.tga");
}

} // namespace

mesh_builder skater_body_mesh(const body_shape& sh, const surface_image_fn& image_of) {
    builder b;
    build_body(b, sh, image_of);
    return b.m;
}

void write_skater(const std::string& out) {
    const std::string dir = out + "/routine";
    static constexpr shape shapes[4] = {
        // chest waist hips  arms  legs  head
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},       // skater2: the star
        {1.15f, 1.1f, 1.06f, 1.25f, 1.18f, 1.0f},   // skater3: athletic
        {0.88f, 0.88f, 0.88f, 0.85f, 0.88f, 1.06f}, // skater4: petite
        {1.2f, 1.08f, 1.28f, 1.1f, 1.18f, 1.0f},    // skater5: curvy
    };
    // The star's own images, as the costume code names them.
    const surface_image_fn own = [](const char*, const char* image) { return std::string(image); };
    // The file number is the row plus 2: shapes[0] becomes skater2.lwo and shapes[3] skater5.lwo.
    for (int n = 0; n < 4; ++n)
        skater_body_mesh(shapes[n], own).write(dir + "/skater" + std::to_string(n + 2) + ".lwo");
    // One skirt, with no body factors, serves all four builds; the image name must match the file
    // write_images() makes.
    skater_skirt_mesh("skirt.tga").write(dir + "/skirt.lwo");
    write_images(dir);

    // The standing move: the rig branch and nothing else, 30 frames.
    lws_scene s;
    s.firstframe = 0;
    s.lastframe = 29;
    // The branch opens the scene, so its loconull is entry 1. One key for travel and heading keeps
    // her on the spot for all 30 frames.
    skater_branch(s, 1, {lws_key_at(0, 0, 0, 0)}, skater_standing_pose());
    write_text_file(dir + "/stand.lws", lws_write(s));
}
