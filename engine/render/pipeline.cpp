#include "engine/render/pipeline.h"

#include "app/messages.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "engine/render/raster.h"
#include "engine/scene/camera.h"
#include "engine/scene/hooks.h"
#include "engine/scene/light.h"
#include "engine/scene/tree.h"

#include <cmath>
#include <cstdint>
#include <vector>

// clang-format off
const matrix shadow_matrix = {{
    1, 1, 0, 0,
    0, 0, 0, 0.15f,
    0, 0, 1, 0,
}};
// clang-format on

namespace {

int curpass = 1;

// The batch of the hardware path.
tlvertex batch[max_batch];
int nbatch = 0;

// Screen projections of the current node's vertices (hardware path), with the clipper's
// scratch slots in front. Projecting is cheap, so each pass projects again instead of
// keeping a copy per node.
std::vector<vec> projbuf;
// Face codes of the current node, made again from its vertex codes in each pass.
std::vector<std::uint8_t> fcodes;

int first_pass() {
    return showdrawpass1 ? 1 : 2;
}

void draw_node(tree* t, int pass) {
    curpass = pass;
    curtree = t;
    body_draw(t->bodyid);
}

bool hw_path() {
    return hw3d != 0 && display_3d_ready();
}

void flush_batch(const mat& m) {
    if (nbatch > 0) display_drawbatch(batch, nbatch, m.mid, m.mhflags);
    nbatch = 0;
}

// The blob shadows fall along the scene's key light, the brightest directional light that
// shines downwards: a point at height y moves y times the light's run per unit of drop, and
// never further than its height (as under a light 45 degrees up). A scene without such a
// light keeps the fixed drop of shadow_matrix.
matrix shadow_projection() {
    const dirlight* key = nullptr;
    const int n = ndirlights < 0 ? 0 : (ndirlights > max_lights ? max_lights : ndirlights);
    for (int i = 0; i < n; ++i) {
        const dirlight& d = dirlights[i];
        if (d.dir.y < 0 && (!key || d.intensity > key->intensity)) key = &d;
    }
    if (!key) return shadow_matrix;
    float run_x = key->dir.x / -key->dir.y, run_z = key->dir.z / -key->dir.y;
    const float run = std::hypot(run_x, run_z);
    if (run > 1) run_x /= run, run_z /= run;
    matrix m = shadow_matrix;
    m.m[1] = run_x;
    m.m[9] = run_z;
    return m;
}

// Appends one triangle of projected vertices; a full batch goes to the device at once.
void emit(const vec* proj, const texel* tex, const std::uint32_t* colours, bool lit, int alpha,
          const mat& m, int a, int b, int c) {
    const float hx = static_cast<float>(xres / 2), hy = static_cast<float>(yres / 2);
    const std::uint32_t top = static_cast<std::uint32_t>(alpha) << 24;
    for (int i : {a, b, c}) {
        tlvertex& v = batch[nbatch++];
        v.x = hx + proj[i].x;
        v.y = hy + proj[i].y;
        v.z = proj[i].z;
        v.rhw = proj[i].z;
        v.diffuse = (lit ? (colours[i] & 0xFFFFFF) : 0xFFFFFF) | top;
        v.specular = 0;
        v.u = tex[i].u;
        v.v = tex[i].v;
    }
    if (nbatch > max_batch - 1) flush_batch(m);
}

// Vertices of frame 0 into camera space: by the model-view matrix, or for a node bound to
// bones each vertex by the camera times its bone's world matrix.
void transform_vertices(tree* t, const body& b, const matrix& cam, vec* out) {
    const vec* in = b.verts[0];
    if (!(t->hasbones && t->bonemats)) {
        matrix_transform_array(t->modelview, in, out, b.nvert);
        return;
    }
    const matrix* last = nullptr;
    matrix m;
    for (int i = 0; i < b.nvert; ++i) {
        const matrix* bm = t->bonemats[i];
        if (!bm) fatal("bad matrix", "%s", "");
        if (bm != last) {
            matrix_mul(cam, *bm, m);
            last = bm;
        }
        matrix_transform(m, in[i], out[i]);
    }
}

// Reflection-map coordinates of every drawn HASENVMAP group, in the first pass run.
void reflection_maps(tree* t, body& b, bool hw) {
    for (int g = 0; g < b.ngroup; ++g) {
        const group& gr = b.groups[g];
        mat& m = b.mats[gr.mat];
        if (!(m.mhflags & HASENVMAP)) continue;
        int pass, alpha;
        const bool drawn = hw ? material_class_hw(m, t->fade, &alpha, &pass)
                              : material_class_sw(m, t->fade, &pass) != 0;
        if (!drawn) continue;
        matrix r;
        matrix_mul(camreflect, t->worldrot, r);
        envmap_uv(r, b.norms[0] + gr.vert, b.texels + gr.vert, gr.nvert);
    }
}

void software_draw(tree* t, body& b, bool clipped) {
    vec* cam = t->xverts;
    const float hx = static_cast<float>(xres / 2), hy = static_cast<float>(yres / 2);
    const bool first = curpass == first_pass();
    if (first) {
        transform_vertices(t, b, incamspace ? camfixed : cammatrix, cam);
        if (clipped) outcodes(cam, t->vclip, b.nvert);
        project_array(cam, hx, hy, cam, b.nvert);
        reflection_maps(t, b, false);
    }
    if (clipped) {
        fcodes.resize(static_cast<size_t>(b.nface) * 2);
        face_codes(b.faces, t->vclip, fcodes.data(), b.nface);
    }
    raster_begin(cam, b.texels, b.mats, backbuf, zbuf16, xres, yres, src16pitch,
                 bitmode == 1 ? 1 : 0);
    int poly[2 * clip_nodes];
    for (int g = 0; g < b.ngroup; ++g) {
        const group& gr = b.groups[g];
        mat& m = b.mats[gr.mat];
        int pass;
        m.mflags = material_class_sw(m, t->fade, &pass);
        if (m.mflags == 0 || pass != curpass) continue;
        raster_material(gr.mat);
        for (int fi = gr.face; fi < gr.face + gr.nface; ++fi) {
            const face& f = b.faces[fi];
            if (!clipped || fcodes[2 * fi + 1] == 0) {
                raster_triangle(f.i0, f.i1, f.i2);
                continue;
            }
            if (fcodes[2 * fi] != 0) continue;
            const int n = clip_screen(f, fcodes[2 * fi + 1], cam, b.texels, poly);
            for (int k = 1; k + 1 < n; ++k) raster_triangle(poly[0], poly[k], poly[k + 1]);
        }
    }
}

void hardware_draw(tree* t, body& b) {
    if (!t->vcolours) fatal("err", "no colorverts");
    vec* cam = t->xverts;
    const bool first = curpass == first_pass();
    if (first) {
        transform_vertices(t, b, incamspace ? camfixed : cammatrix, cam);
        outcodes(cam, t->vclip, b.nvert);
        reflection_maps(t, b, true);
    }
    fcodes.resize(static_cast<size_t>(b.nface) * 2);
    face_codes(b.faces, t->vclip, fcodes.data(), b.nface);
    projbuf.resize(static_cast<size_t>(b.nvert) + clip_room);
    vec* proj = projbuf.data() + clip_room;
    std::uint32_t* col = t->vcolours;
    int poly[2 * clip_nodes];

    // One sweep over the groups drawn in this pass; each group's rest of a batch is drawn
    // at the end of its sweep.
    auto sweep = [&](auto&& per_face) {
        for (int g = 0; g < b.ngroup; ++g) {
            const group& gr = b.groups[g];
            mat& m = b.mats[gr.mat];
            int alpha, pass;
            if (!material_class_hw(m, t->fade, &alpha, &pass) || pass != curpass) continue;
            const bool lit = uselighting && (m.mhflags & USELIGHTS);
            for (int fi = gr.face; fi < gr.face + gr.nface; ++fi) per_face(fi, m, lit, alpha);
            flush_batch(m);
        }
    };
    // Faces crossing the view's edge first, clipped in camera space ...
    sweep([&](int fi, const mat& m, bool lit, int alpha) {
        if (fcodes[2 * fi + 1] == 0 || fcodes[2 * fi] != 0) return;
        const int n = clip_camera(b.faces[fi], fcodes[2 * fi + 1], cam, b.texels, col, proj, poly);
        for (int k = 1; k + 1 < n; ++k)
            emit(proj, b.texels, col, lit, alpha, m, poly[0], poly[k], poly[k + 1]);
    });
    // ... then the faces wholly inside, from the projection of every vertex.
    project_array(cam, static_cast<float>(xres / 2), static_cast<float>(yres / 2), proj, b.nvert);
    sweep([&](int fi, const mat& m, bool lit, int alpha) {
        if (fcodes[2 * fi + 1] != 0) return;
        const face& f = b.faces[fi];
        emit(proj, b.texels, col, lit, alpha, m, f.i0, f.i1, f.i2);
    });
}

// The clipper's ring of corners: nodes 0..2 start as the triangle, the other 9 are free.
// A node's own vertex, once made by clipping, lives in scratch slot (node - clip_room).
struct ring {
    int next[clip_nodes];
    int vi[clip_nodes]; // vertex index: a body vertex (>= 0) or a scratch slot (< 0)
    int freelist = -1;
    int start = 0;
    int count = 3;

    explicit ring(const face& f) {
        vi[0] = f.i0, vi[1] = f.i1, vi[2] = f.i2;
        next[0] = 1, next[1] = 2, next[2] = 0;
        for (int k = clip_nodes - 1; k >= 3; --k) {
            next[k] = freelist;
            freelist = k;
        }
    }
    int take() {
        const int k = freelist;
        if (k >= 0) freelist = next[k];
        return k;
    }
    void give(int k) {
        next[k] = freelist;
        freelist = k;
    }
};

// Clips the ring against one plane; d(vertex index) is the signed distance, outside when
// d >= 0; lerp(slot, from, to, t) writes the vertex from + t (to - from) into slot.
template <class D, class L> bool clip_plane(ring& r, D d, L lerp) {
    int in = r.start;
    int k = 0;
    for (; k < r.count; ++k, in = r.next[in])
        if (d(r.vi[in]) < 0) break;
    if (k == r.count) return false; // every corner outside
    int a = in;
    int steps = 0;
    for (; steps < r.count; ++steps) {
        if (d(r.vi[r.next[a]]) > 0) break;
        a = r.next[a];
    }
    if (steps == r.count) return true; // nothing outside this plane
    const int b = r.next[a];
    const double da = d(r.vi[a]), db = d(r.vi[b]);
    const double t1 = da / (da - db);
    if (!(t1 >= 0 && t1 <= 1)) return false;
    const int n = r.take();
    if (n < 0) return false;
    lerp(n - clip_room, r.vi[a], r.vi[b], static_cast<float>(t1));
    r.vi[n] = n - clip_room;
    int c = b;
    bool start_gone = false;
    while (d(r.vi[r.next[c]]) >= 0) {
        const int nx = r.next[c];
        if (c == r.start) start_gone = true;
        r.give(c);
        --r.count;
        c = nx;
    }
    const int dd = r.next[c];
    const double dc = d(r.vi[c]), ddv = d(r.vi[dd]);
    const double t2 = dc / (dc - ddv);
    if (!(t2 >= 0 && t2 <= 1)) return false;
    lerp(c - clip_room, r.vi[c], r.vi[dd], static_cast<float>(t2));
    r.vi[c] = c - clip_room;
    r.next[a] = n;
    r.next[n] = c;
    ++r.count;
    if (start_gone) r.start = n;
    return true;
}

// The planes in clipping order: bit, coordinate (0 x, 1 y), side (+1 upper, -1 lower).
struct plane {
    int bit, axis, side;
};
// clang-format off
constexpr plane clip_planes[4] = {
    {out_right, 0, +1}, {out_bottom, 1, +1}, {out_left, 0, -1}, {out_top, 1, -1},
};
// clang-format on

inline float axis_of(const vec& p, int axis) {
    return axis == 0 ? p.x : p.y;
}

} // namespace

void pipeline_install() {
    scene_hooks.draw_node = draw_node;
    scene_hooks.hw3d = [] { return hw3d != 0; };
}

void scene_draw() {
    pipeline_install();
    tree_draw_pass();
    display_endscene();
}

void body_draw(int bodyid) {
    tree* t = curtree;
    if (!t || bodyid < 0 || bodyid >= nbodies) return;
    body& b = bodies[bodyid];
    if (b.nvert <= 0 || !b.verts || !t->xverts) return;
    const bool bound = t->hasbones && t->bonemats;
    const vec& bmin = bound ? b.boneboxmin : b.boxmin;
    const vec& bmax = bound ? b.boneboxmax : b.boxmax;
    const bool bone = (t->treeflags & Bone) != 0;
    const matrix& cam = incamspace ? camfixed : cammatrix;
    if (bone) {
        if (!doshadows) return;
        matrix cs;
        matrix_mul(cammatrix, shadow_projection(), cs);
        matrix_mul(cs, t->world, t->modelview);
    } else {
        matrix_mul(cam, t->world, t->modelview);
    }
    t->clipclass = box_cull(t->modelview, bmin, bmax);
    if (t->clipclass != -1) {
        if (hw_path())
            hardware_draw(t, b);
        else
            software_draw(t, b, t->clipclass == 0);
    }
    if (bone) matrix_mul(cammatrix, t->world, t->modelview);
}

void outcodes(const vec* v, std::uint8_t* codes, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = v[i].x, y = v[i].y, z = v[i].z;
        codes[i] = static_cast<std::uint8_t>((x < -z ? out_left : 0) | (y < -z ? out_top : 0) |
                                             (x > z ? out_right : 0) | (y > z ? out_bottom : 0));
    }
}

void face_codes(const face* faces, const std::uint8_t* vcodes, std::uint8_t* codes, int nface) {
    for (int f = 0; f < nface; ++f) {
        const std::uint8_t a = vcodes[faces[f].i0], b = vcodes[faces[f].i1],
                           c = vcodes[faces[f].i2];
        codes[2 * f] = static_cast<std::uint8_t>(a & b & c);
        codes[2 * f + 1] = static_cast<std::uint8_t>(a | b | c);
    }
}

int box_cull(const matrix& mv, const vec& lo, const vec& hi) {
    vec corners[8];
    for (int i = 0; i < 8; ++i) {
        const vec p = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1};
        matrix_transform(mv, p, corners[i]);
    }
    std::uint8_t codes[8];
    outcodes(corners, codes, 8);
    std::uint8_t all = 0xF, any = 0;
    for (std::uint8_t c : codes) all &= c, any |= c;
    if (all) return -1;
    return any ? 0 : 1;
}

void envmap_uv(const matrix& rot, const vec* normals, texel* texels, int count) {
    const float* e = rot.m;
    for (int i = 0; i < count; ++i) {
        const vec& n = normals[i];
        texels[i].u = 0.5f * (e[0] * n.x + e[1] * n.y + e[2] * n.z) + 0.5f;
        texels[i].v = 0.5f * (e[4] * n.x + e[5] * n.y + e[6] * n.z) + 0.5f;
    }
}

int material_class_sw(const mat& m, float fade, int* pass) {
    const int a = static_cast<int>(static_cast<float>(m.mtrans) * fade);
    int cls = a < 64 ? 0 : (a < 192 && usesysmembuffer && !disabletrans ? 2 : 1);
    if (m.mhflags & HASNOZBUFF) cls = 3;
    if (pass) *pass = cls == 3 ? 1 : 2;
    return cls;
}

bool material_class_hw(mat& m, float fade, int* alpha, int* pass) {
    const int a = static_cast<int>(static_cast<float>(m.mtrans) * fade);
    if (a <= 3) return false;
    if (a >= 252) {
        m.mhflags &= ~HASTRANS;
        if (alpha) *alpha = 255;
    } else {
        m.mhflags |= HASTRANS;
        if (alpha) *alpha = a;
    }
    if (pass) *pass = (m.mhflags & (HASTRANS | HAS4BALPHA)) ? 2 : 1;
    return true;
}

int clip_camera(const face& f, int orcode, vec* cam, texel* tex, std::uint32_t* colours, vec* proj,
                int* out) {
    ring r(f);
    auto lerp = [&](int slot, int from, int to, float t) {
        const vec a = cam[from], b = cam[to];
        const texel ta = tex[from], tb = tex[to];
        const std::uint32_t ca = colours[from], cb = colours[to];
        cam[slot] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1};
        tex[slot] = {ta.u + t * (tb.u - ta.u), ta.v + t * (tb.v - ta.v)};
        std::uint32_t c = 0;
        for (int sh : {16, 8, 0}) {
            const float x = static_cast<float>((ca >> sh) & 255),
                        y = static_cast<float>((cb >> sh) & 255);
            c |= static_cast<std::uint32_t>(static_cast<int>(x + t * (y - x)) & 255) << sh;
        }
        colours[slot] = c;
    };
    for (const plane& p : clip_planes) {
        if (!(orcode & p.bit)) continue;
        auto d = [&](int i) {
            return static_cast<double>(p.side * axis_of(cam[i], p.axis) - cam[i].z);
        };
        if (!clip_plane(r, d, lerp)) return 0;
    }
    const float hx = static_cast<float>(xres / 2), hy = static_cast<float>(yres / 2);
    // A clipped vertex lands on the screen's edge up to float rounding; only a real miss
    // (a vertex the plane tests let through) is refused.
    constexpr float slack = 0.01f;
    int n = 0;
    for (int k = r.start, i = 0; i < r.count; ++i, k = r.next[k]) {
        const int slot = k - clip_room;
        if (r.vi[k] >= 0) {
            cam[slot] = cam[r.vi[k]];
            tex[slot] = tex[r.vi[k]];
            colours[slot] = colours[r.vi[k]];
        }
        const float rz = 1.0f / cam[slot].z;
        const vec p = {hx * cam[slot].x * rz, hy * cam[slot].y * rz, rz, 1};
        if (!(p.x >= -hx - slack && p.x <= hx + slack)) {
            log_line("%f", static_cast<double>(p.x));
            return 0;
        }
        if (!(p.y >= -hy - slack && p.y <= hy + slack)) {
            log_line("%f", static_cast<double>(p.y));
            return 0;
        }
        proj[slot] = p;
        out[n++] = slot;
    }
    return n;
}

int clip_screen(const face& f, int orcode, vec* proj, texel* tex, int* out) {
    // At or behind the eye the projection means nothing: the face goes.
    if (proj[f.i0].z <= 0 || proj[f.i1].z <= 0 || proj[f.i2].z <= 0) return 0;
    ring r(f);
    for (int k = 0; k < 3; ++k) {
        proj[k - clip_room] = proj[r.vi[k]];
        tex[k - clip_room] = tex[r.vi[k]];
        r.vi[k] = k - clip_room;
    }
    auto lerp = [&](int slot, int from, int to, float t) {
        const vec a = proj[from], b = proj[to];
        const texel ta = tex[from], tb = tex[to];
        proj[slot] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1};
        tex[slot] = {ta.u + t * (tb.u - ta.u), ta.v + t * (tb.v - ta.v)};
    };
    for (const plane& p : clip_planes) {
        if (!(orcode & p.bit)) continue;
        const float bound =
            static_cast<float>(p.axis == 0 ? xres / 2 : yres / 2) * static_cast<float>(p.side);
        auto d = [&](int i) {
            return static_cast<double>(p.side) * (axis_of(proj[i], p.axis) - bound);
        };
        if (!clip_plane(r, d, lerp)) return 0;
    }
    int n = 0;
    for (int k = r.start, i = 0; i < r.count; ++i, k = r.next[k]) out[n++] = r.vi[k];
    return n;
}
