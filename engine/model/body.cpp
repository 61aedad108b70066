/*
 * Keeps the table of bodies, addressed by index, and fills it from .lwo files or from boxes built
 * in code. Either way the new record is prepared in bodies[nbodies], and nbodies goes up only once
 * it is complete, so a lookup never finds a half-built one. A body already in the table under the
 * same name is reused. Boxes need body_box_begin, then the vertex, face or box calls, then
 * body_box_end, all sharing one builder state. The mark sets the index from which
 * body_free_above_mark releases bodies.
 */
#include "engine/model/body.h"

#include "app/memory.h"
#include "app/messages.h"
#include "engine/model/lwo.h"
#include "engine/texture/texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

body bodies[max_bodies];
int nbodies = 0;
int bodypermbase = 0;

// The returned pointer lies clip_room texels into the block, so that many zeroed entries sit in
// front of texel 0. Only body_texels_free may release it, as it steps back to the real start.
texel* body_texels_alloc(int n) {
    texel* block =
        static_cast<texel*>(mem_alloc_zeroed((n + clip_room) * static_cast<int>(sizeof(texel))));
    return block + clip_room;
}

void body_texels_free(texel* t) {
    if (t) mem_free(t - clip_room);
}

void body_bounds(body* b) {
    // Without this, reading the first vertex below would touch data that does not exist.
    if (b->nframe < 1 || b->nvert < 1) {
        b->boxmin = b->boxmax = {0, 0, 0, 1};
        b->boneboxmin = b->boneboxmax = {0, 0, 0, 1};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the body
    // lies away from it.
    const vec& first = b->verts[0][0];
    vec lo = first, hi = first;
    float m = std::fabs(first.x);
    for (int f = 0; f < b->nframe; ++f) {
        for (int i = 0; i < b->nvert; ++i) {
            const vec& p = b->verts[f][i];
            lo.x = std::fmin(lo.x, p.x);
            lo.y = std::fmin(lo.y, p.y);
            lo.z = std::fmin(lo.z, p.z);
            hi.x = std::fmax(hi.x, p.x);
            hi.y = std::fmax(hi.y, p.y);
            hi.z = std::fmax(hi.z, p.z);
            m = std::fmax(m, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
        }
    }
    lo.w = hi.w = 1.0f;
    b->boxmin = lo;
    b->boxmax = hi;
    b->boneboxmin = {-1.1f * m, -1.1f * m, -1.1f * m, 1.0f};
    b->boneboxmax = {1.1f * m, 1.1f * m, 1.1f * m, 1.0f};
}

int body_find(const char* name) {
    // Case is ignored, and the compare stops at the length a stored name can have, so a longer
    // path still matches its cut copy.
    for (int i = 0; i < nbodies; ++i)
        if (!strncasecmp(bodies[i].name, name, body_name_len - 1)) return i;
    return -1;
}

int body_load(const char* path) {
    if (!path || !path[0]) return -1;
    char name[body_name_len];
    // The cut copy serves both for the lookup and as the stored name, so that a second load of the
    // same path finds this body.
    std::snprintf(name, sizeof name, "%s", path);
    int id = body_find(name);
    if (id >= 0) return id;
    const char* dot = std::strrchr(path, '.');
    // Checked after the lookup, so a name already in the table is accepted whatever its ending.
    if (!dot || strcasecmp(dot, ".lwo")) fatal("err", "no more nibs '%s'", path);
    if (nbodies >= max_bodies) fatal("err", "body table full loading '%s'", path);
    body* src = lwo_load(path);
    body& b = bodies[nbodies];
    // Copies the pointers, not the arrays; clearing the source next leaves the table as their
    // single owner.
    b = *src;
    *src = {};
    std::memcpy(b.name, name, sizeof name);
    body_bounds(&b);
    return nbodies++;
}

// Bodies loaded up to now keep their place when body_free_above_mark runs.
void body_mark() {
    bodypermbase = nbodies;
}
// With the mark at 0, the next body_free_above_mark releases the whole table.
void body_unmark() {
    bodypermbase = 0;
}

// Frees what the record points to and then zeroes it, leaving no stale pointers behind. It does
// not change nbodies; that is up to the caller.
void body_release(body* bp) {
    body& b = *bp;
    // Pointers are tested rather than counts, so a record left half-built by a failed load
    // is released as well.
    if (b.verts || b.norms) {
        // The per-frame arrays go before the pointer tables that lead to them.
        for (int f = 0; f < b.nframe; ++f) {
            if (b.verts) mem_free(b.verts[f]);
            if (b.norms) mem_free(b.norms[f]);
        }
        mem_free(b.verts);
        mem_free(b.norms);
    }
    mem_free(b.groups);
    body_texels_free(b.texels);
    mem_free(b.faces);
    // Textures are released while the material array still exists. A material whose mid is -1, as
    // body_box_begin sets it, has no registered texture to release.
    for (int k = 0; b.mats && k < b.nmat; ++k)
        if (b.mats[k].pixelbase && b.mats[k].mid >= 0) tex_release(b.mats[k].mid);
    mem_free(b.mats);
    mem_free(b.matnames);
    mem_free(b.boneidx);
    mem_free(b.bonenchild);
    b = {};
}

namespace {
void body_free(int id) {
    trace("free body %d", id);
    body_release(&bodies[id]);
}
} // namespace

void body_free_above_mark() {
    for (int id = bodypermbase; id < nbodies; ++id) body_free(id);
    // With 5 bodies and the mark at 3, bodies 3 and 4 go and the count becomes 3. If the mark is
    // above the count, nothing changes.
    if (nbodies > bodypermbase) nbodies = bodypermbase;
}

// ---- procedural boxes ----------------------------------------------------------------

namespace {
// State of the one box body under construction; its data sits in bodies[nbodies], so no other body
// may be loaded until body_box_end.
struct box_builder {
    // False turns the vertex, face and box calls into no-ops, which lets a caller run its full
    // build sequence even when the body exists already.
    bool active;
    int existing; // the id of a body of the same name, returned by body_box_end
    int curvert;
    int curface;
    // Added to face indices: the number of the current box's first vertex.
    int base;
};
box_builder boxb;
} // namespace

void body_box_begin(int nvert, int nface, int mlogw, int mlogh, uint16_t* pixels, const char* name,
                    int mhflags) {
    // Also resets the counters and drops the state of an earlier build.
    boxb = {};
    boxb.existing = body_find(name);
    if (boxb.existing >= 0) return;
    if (nbodies >= max_bodies) fatal("err", "body table full building '%s'", name);
    if (nvert < 0 || nface < 0)
        fatal("err", "body not built right nvert %d, nface %d, curvert %d, curface %d", nvert,
              nface, 0, 0);
    body& b = bodies[nbodies];
    b = {};
    b.nframe = 1;
    b.nvert = nvert;
    b.nface = nface;
    b.verts = static_cast<vec**>(mem_alloc(static_cast<int>(sizeof(vec*))));
    b.norms = static_cast<vec**>(mem_alloc(static_cast<int>(sizeof(vec*))));
    // At least one element is allocated, so a count of 0 still gives a real array.
    b.verts[0] = static_cast<vec*>(mem_alloc_zeroed((nvert > 0 ? nvert : 1) * 16));
    b.norms[0] = static_cast<vec*>(mem_alloc_zeroed((nvert > 0 ? nvert : 1) * 16));
    b.texels = body_texels_alloc(nvert);
    b.faces = static_cast<face*>(mem_alloc_zeroed((nface > 0 ? nface : 1) * 16));
    b.nmat = b.ngroup = 1;
    b.mats = static_cast<mat*>(mem_alloc_zeroed(static_cast<int>(sizeof(mat))));
    mat& m = b.mats[0];
    m.mlogw = mlogw;
    m.mlogh = mlogh;
    m.pixels = m.pixelbase = pixels;
    m.mhflags = mhflags;
    m.mtrans = 255;
    m.nseq = 1;
    m.mid = -1; // the caller registers the texture (tex_create on mats[0])
    b.matnames = static_cast<char(*)[matname_len]>(mem_alloc_zeroed(matname_len));
    std::snprintf(b.matnames[0], matname_len, "%s", name);
    b.groups = static_cast<group*>(mem_alloc(static_cast<int>(sizeof(group))));
    // A single group spans all vertices and faces.
    b.groups[0] = {0, 0, nvert, 0, nface};
    std::snprintf(b.name, body_name_len, "%s", name);
    boxb.active = true;
}

void body_box_vertex(float x, float y, float z, float u, float v) {
    if (!boxb.active) return;
    body& b = bodies[nbodies];
    // Vertices past the announced count are counted but not stored; body_box_end stops.
    if (boxb.curvert < b.nvert) {
        b.verts[0][boxb.curvert] = {x, y, z, 1.0f};
        b.texels[boxb.curvert] = {u, v};
    }
    ++boxb.curvert;
}

// Indices count from the current box's first vertex. They are not range-checked here but in
// body_box_end, once all faces are in.
void body_box_face(int a, int b_, int c) {
    if (!boxb.active) return;
    body& b = bodies[nbodies];
    if (boxb.curface < b.nface)
        b.faces[boxb.curface] = {boxb.base + a, boxb.base + b_, boxb.base + c, 0};
    ++boxb.curface;
}

// Adds 8 vertices and 12 faces, which the counts given to body_box_begin must include. Corner
// numbers are bits: 4 selects x1, 2 selects y1 and 1 selects z1, so corner 5 is (x1, y0, z1).
void body_box(float x0, float y0, float z0, float x1, float y1, float z1) {
    if (!boxb.active) return;
    // clang-format off
    body_box_vertex(x0, y0, z0, 0.0f, 0.5f);
    body_box_vertex(x0, y0, z1, 0.5f, 0.5f);
    body_box_vertex(x0, y1, z0, 0.0f, 0.0f);
    body_box_vertex(x0, y1, z1, 0.5f, 0.0f);
    body_box_vertex(x1, y0, z0, 0.5f, 0.5f);
    body_box_vertex(x1, y0, z1, 1.0f, 0.5f);
    body_box_vertex(x1, y1, z0, 0.5f, 0.0f);
    body_box_vertex(x1, y1, z1, 1.0f, 0.0f);
    // Two triangles per side, all wound alike: with x0 < x1, y0 < y1 and z0 < z1, the cross
    // product of the edges from the first to the second and third corner points outward. The flat
    // normals depend on this order.
    static constexpr int faces[12][3] = {
        {0, 1, 2}, {1, 3, 2}, {0, 2, 4}, {2, 6, 4}, {4, 6, 7}, {5, 4, 7},
        {1, 5, 7}, {1, 7, 3}, {3, 7, 2}, {7, 6, 2}, {0, 4, 1}, {4, 5, 1},
    };
    // clang-format on
    for (const auto& f : faces) body_box_face(f[0], f[1], f[2]);
    // The next box's corner 0 is then vertex 8, and so on.
    boxb.base += 8;
}

int body_box_end() {
    if (!boxb.active) return boxb.existing;
    body& b = bodies[nbodies];
    boxb.active = false;
    // A box that fails its checks is given back on the way out (the test hook unwinds
    // through here; the program itself ends), after the message has been made from it.
    struct unfinished_box {
        body* b;
        ~unfinished_box() {
            if (b) body_release(b);
        }
    } check{&b};
    // Too few calls are caught as well as too many, since the counters run on past the arrays.
    if (boxb.curvert != b.nvert || boxb.curface != b.nface)
        fatal("err", "body not built right nvert %d, nface %d, curvert %d, curface %d", b.nvert,
              b.nface, boxb.curvert, boxb.curface);
    // Must come before the normals, which use these indices to reach the vertices.
    for (int k = 0; k < b.nface; ++k) {
        const face& f = b.faces[k];
        if (f.i0 < 0 || f.i0 >= b.nvert || f.i1 < 0 || f.i1 >= b.nvert || f.i2 < 0 ||
            f.i2 >= b.nvert)
            fatal("err", "body '%s' face %d uses a vertex outside its %d", b.name, k, b.nvert);
    }
    // The checks have passed, so the guard must not release the body when it goes out of scope.
    check.b = nullptr;
    body_bounds(&b);
    body_flat_normals(&b);
    // Counting the body last is what makes it visible to body_find.
    return nbodies++;
}
