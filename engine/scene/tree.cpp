/*
 * Builds, copies, links, frees, searches and walks the node trees that make up a scene. A frame
 * runs tree_sweep, which frees the nodes tree_kill marked, then the transform walk, which
 * multiplies local matrices down the tree into each node's world matrix, then the draw walk, which
 * hands drawable nodes to the draw_node hook. Binding bones ties a body's vertices to bone nodes,
 * so vertex lookups read the world matrices the transform walk writes. The walks share mstack, and
 * binding also fills the global bones table, so none of them may run inside another. Broken
 * structure or failed required lookups end in fatal.
 */
#include "engine/scene/tree.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "engine/scene/camera.h"
#include "engine/scene/hooks.h"
#include "engine/scene/light.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

tree* scene_root = nullptr;
// Set to each node just before the draw hook receives it.
tree* curtree = nullptr;
// 1 while the draw walk is inside a Cammat node or below one, for the draw hook to read.
int incamspace = 0;
scene_hooks_t scene_hooks;

// Scratch for tree_bind_bones, refilled by each call; nodes keep pointers to bone nodes' world
// matrices, never into this table.
bone bones[max_bones];
int nbones = 0;

namespace {

constexpr vec one = {1, 1, 1, 1};

// A node and its child pointer array share one allocation, the array directly behind the struct,
// so the capacity is fixed once a node is made.
int node_bytes(int capacity) {
    return static_cast<int>(sizeof(tree)) + capacity * static_cast<int>(sizeof(tree*));
}

// Null for a node without a body or with an index outside the loaded bodies.
const body* body_of(const tree* t) {
    if (t->bodyid < 0 || t->bodyid >= nbodies) return nullptr;
    return &bodies[t->bodyid];
}

// vcolours and xverts point clip_room entries into their blocks, so indices from -clip_room to -1
// are valid. xnorms, vclip and fclip point to the start of theirs. tree_free has to undo exactly
// these offsets.
void alloc_vertex_buffers(tree* t, const body* b) {
    int nv = b->nvert + clip_room;
    t->vcolours = static_cast<uint32_t*>(mem_alloc_zeroed(nv * 4)) + clip_room;
    t->xverts = static_cast<vec*>(mem_alloc_zeroed(nv * static_cast<int>(sizeof(vec)))) + clip_room;
    t->xnorms = static_cast<vec*>(mem_alloc_zeroed(nv * static_cast<int>(sizeof(vec))));
    t->vclip = static_cast<uint8_t*>(mem_alloc_zeroed(nv));
    t->fclip = static_cast<uint8_t*>(mem_alloc_zeroed(b->nface + clip_room));
}

// Each channel is one block of max_seqs envelopes, of which the first nseq may own keys; those
// keys go before the block that holds their pointers.
void free_channels(tree* t) {
    for (envelope*& c : t->chan) {
        if (!c) continue;
        for (int s = 0; s < t->nseq && s < max_seqs; ++s) env_free(c[s]);
        mem_free(c);
        c = nullptr;
    }
}

// Name comparison of tree_find: b_NNN_name is compared as name.
const char* find_name(const char* n) {
    // The && chain stops at the first mismatch, so a name shorter than the prefix is never read
    // past its terminator. "b_012_arm" gives "arm", while "b_12_arm" stays whole.
    if (n[0] == 'b' && n[1] == '_' && n[2] >= '0' && n[2] <= '9' && n[3] >= '0' && n[3] <= '9' &&
        n[4] >= '0' && n[4] <= '9' && n[5] == '_')
        return n + 6;
    return n;
}

// The caller has already pushed t's matrix. The root is entered straight after mstack_reset, so
// its own position, rotation and scale are not applied.
void transform_walk(tree* t) {
    t->world = *mstack.top;
    for (int i = 0; i < t->nchild; ++i) {
        tree* c = t->children[i];
        // A Cammat node starts again from the identity: neither its ancestors nor its own
        // position, rotation and scale count, and its children are placed relative to that.
        if (c->treeflags & Cammat) {
            mstack_push(matrix_identity);
        } else {
            matrix local;
            tree_local_matrix(c, local);
            mstack_push_mul(local);
        }
        transform_walk(c);
        mstack_pop();
    }
}

// Plain objects follow showobjs. A node with several kind flags is drawn as soon as the switch of
// one of them is on.
bool wants_drawing(const tree* t) {
    if (t->visible != 1 || t->bodyid < 0) return false;
    int f = t->treeflags;
    if (!(f & (Bone | Camera | Nullobj | Light))) return showobjs != 0;
    return ((f & Bone) && showbones) || ((f & Camera) && showcam) || ((f & Nullobj) && shownull) ||
           ((f & Light) && showlights);
}

// Children are drawn before their parent, and a hidden node does not hide its children. incamspace
// is restored on the way out so that siblings of a Cammat subtree are not affected.
void draw_walk(tree* t, int pass) {
    int wascam = incamspace;
    if (t->treeflags & Cammat) incamspace = 1;
    for (int i = 0; i < t->nchild; ++i) draw_walk(t->children[i], pass);
    if (wants_drawing(t)) {
        curtree = t;
        if (scene_hooks.draw_node) scene_hooks.draw_node(t, pass);
    }
    incamspace = wascam;
}

// n turned by the rotation of m (its scale taken out), as a unit vector.
vec turned_normal(const matrix& m, const vec& n) {
    const float* a = m.m;
    vec r = {a[0] * n.x + a[1] * n.y + a[2] * n.z, a[4] * n.x + a[5] * n.y + a[6] * n.z,
             a[8] * n.x + a[9] * n.y + a[10] * n.z, n.w};
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (len > 0) r.x /= len, r.y /= len, r.z /= len;
    return r;
}

// Appends the bones below t in depth-first order, parent before children. That order gives the
// indices stored in boneidx, so trees sharing a body must list their bones alike.
void collect_bones(tree* t) {
    for (int i = 0; i < t->nchild; ++i) {
        tree* c = t->children[i];
        // Anything below a child that is not a bone is not reached.
        if (!(c->treeflags & Bone)) continue;
        matrix r, local;
        vec rr = {c->restrot.x * deg_to_rad, c->restrot.y * deg_to_rad, c->restrot.z * deg_to_rad,
                  0};
        matrix_from_angles_pos(rr, c->restpos, r);
        local = r;
        // Scales the three rotation columns and leaves the translation, so scale acts before
        // rotation, as in tree_local_matrix.
        for (int row = 0; row < 3; ++row) {
            local.m[4 * row] *= c->restscale.x;
            local.m[4 * row + 1] *= c->restscale.y;
            local.m[4 * row + 2] *= c->restscale.z;
        }
        mstack_push_mul(local);
        if (nbones >= max_bones)
            fatal("bone err", "too many bones under '%s' (at most %d)", t->name, max_bones);
        bone& b = bones[nbones++];
        b.rest = *mstack.top;
        b.restinv = b.rest;
        matrix_invert(b.restinv);
        b.start = {b.rest.m[3], b.rest.m[7], b.rest.m[11], 1};
        // A bone extends from its origin along its local +z axis by restlen.
        vec tip = {0, 0, c->restlen, 1};
        matrix_transform(b.rest, tip, b.end);
        b.end.w = 1;
        b.node = c;
        b.nverts = 0;
        // Counts all children, bones or not; the later structure check compares the same count.
        b.nchild = c->nchild;
        collect_bones(c);
        mstack_pop();
    }
}

// Squared distance from p to the segment s-e. t is the projection of p along the segment, held to
// its ends: with s = (0,0,0), e = (0,0,2) and p = (1,0,3), t is 6 / 4 = 1.5, so the nearest point
// is e and the result 1 + 1 = 2. A bone of zero length counts as the point s.
float segment_dist2(const vec& p, const vec& s, const vec& e) {
    float dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
    float px = p.x - s.x, py = p.y - s.y, pz = p.z - s.z;
    float len2 = dx * dx + dy * dy + dz * dz;
    float t = len2 > 0 ? (px * dx + py * dy + pz * dz) / len2 : 0.0f;
    float qx, qy, qz;
    if (t <= 0) {
        qx = s.x, qy = s.y, qz = s.z;
    } else if (t >= 1) {
        qx = e.x, qy = e.y, qz = e.z;
    } else {
        qx = s.x + t * dx, qy = s.y + t * dy, qz = s.z + t * dz;
    }
    float ax = p.x - qx, ay = p.y - qy, az = p.z - qz;
    return ax * ax + ay * ay + az * az;
}

token_list lodlist;

// lodlist holds pairs of node name and level. With thelod 2, the pair "hat 3" hides the node hat,
// since 3 > 2; level 0 hides everything. Nodes are only ever hidden here, never shown again.
void lod_walk(tree* t) {
    if (thelod == 0) {
        t->visible = 0;
    } else {
        for (int i = 0; i + 1 < lodlist.count; i += 2)
            if (!strcasecmp(t->name, lodlist.tokens[i]) &&
                std::atoi(lodlist.tokens[i + 1]) > thelod)
                t->visible = 0;
    }
    for (int i = 0; i < t->nchild; ++i) lod_walk(t->children[i]);
}

} // namespace

// The block comes zeroed, so only fields whose neutral value is not 0 are set. Vertex buffers are
// made only for a valid body with vertices.
tree* tree_new(int capacity, int bodyid) {
    if (capacity < 0) capacity = 0;
    tree* t = static_cast<tree*>(mem_alloc_zeroed(node_bytes(capacity)));
    t->children = reinterpret_cast<tree**>(t + 1);
    t->bodyid = bodyid;
    t->maxchildren = capacity;
    t->zoom = 2.0f;
    t->visible = 1;
    t->button = -1;
    t->scale = one;
    t->scalemul = one;
    t->restscale = one;
    t->fade = 1.0f;
    t->litidx = -1;
    const body* b = body_of(t);
    if (b && b->nvert > 0) alloc_vertex_buffers(t, b);
    return t;
}

void linkchildtoparent(tree* child, tree* parent) {
    if (child->parent) fatal("err", "child already linked");
    if (parent->nchild >= parent->maxchildren)
        fatal("err", "not enough children for linkchildtoparent");
    parent->children[parent->nchild++] = child;
    child->parent = parent;
}

// The last child moves into the gap, so sibling order changes and a loop over the parent's
// children must allow for it.
void tree_unlink(tree* child) {
    tree* p = child->parent;
    if (!p) fatal("err", "no parent");
    for (int i = 0; i < p->nchild; ++i) {
        if (p->children[i] == child) {
            p->children[i] = p->children[p->nchild - 1];
            p->nchild--;
            child->parent = nullptr;
            return;
        }
    }
    fatal("err", "can't find child");
}

// A linked node is only marked and stays usable until the next tree_sweep over its parent, so a
// walk in progress keeps valid pointers. A node without a parent is freed at once.
void tree_kill(tree* node) {
    if (node->parent)
        node->treeflags |= Killme;
    else
        tree_free(node);
}

// Closes the gaps while keeping the order of the survivors. The flag of root itself is not looked
// at.
void tree_sweep(tree* root) {
    int kept = 0;
    for (int i = 0; i < root->nchild; ++i) {
        tree* c = root->children[i];
        if (c->treeflags & Killme) {
            c->parent = nullptr;
            tree_free(c);
        } else {
            root->children[kept++] = c;
        }
    }
    root->nchild = kept;
    for (int i = 0; i < root->nchild; ++i) tree_sweep(root->children[i]);
}

// Frees the whole subtree but does not touch the parent's child list, so a linked node has to be
// unlinked first. Camera list, light table and the global pointers let go of the node before its
// memory goes.
void tree_free(tree* node) {
    if (!node) return;
    for (int i = 0; i < node->nchild; ++i) {
        node->children[i]->parent = nullptr;
        tree_free(node->children[i]);
    }
    if (node->treeflags & Camera) camera_remove(node);
    if (node->treeflags & Light) light_remove(node);
    if (amblight.node == node) amblight.node = nullptr;
    if (curcam == node) curcam = nullptr;
    if (scene_root == node) scene_root = nullptr;
    free_channels(node);
    if (node->vcolours) mem_free(node->vcolours - clip_room);
    if (node->xverts) mem_free(node->xverts - clip_room);
    if (node->xnorms) mem_free(node->xnorms);
    if (node->vclip) mem_free(node->vclip);
    if (node->fclip) mem_free(node->fclip);
    if (node->bonemats) mem_free(node->bonemats);
    mem_free(node);
}

// Copies the subtree byte for byte, then replaces every pointer the source owns; otherwise freeing
// one tree would release the other's memory. The top copy still carries the source's parent
// pointer without being in that parent's list.
tree* tree_dup(tree* src) {
    tree* t = static_cast<tree*>(mem_alloc(node_bytes(src->maxchildren)));
    std::memcpy(t, src, node_bytes(src->maxchildren));
    t->children = reinterpret_cast<tree**>(t + 1);
    t->bonemats = nullptr;
    t->vcolours = nullptr;
    t->xverts = t->xnorms = nullptr;
    t->vclip = t->fclip = nullptr;
    if ((t->treeflags & Camera) && (t->treeflags & Lws) && nlwscams < max_cameras) camera_add(t);
    // The copied light gets its own slot at the end of the table. The struct assignment shares the
    // key pointer, so env_copy has to follow it.
    if ((t->treeflags & Light) && (t->treeflags & Lws) && src->litidx >= 0 &&
        src->litidx < ndirlights && ndirlights < max_lights) {
        dirlight& d = dirlights[ndirlights];
        d = dirlights[src->litidx];
        env_copy(d.intenv, dirlights[src->litidx].intenv);
        d.node = t;
        t->litidx = ndirlights++;
        light_slot_written(t->litidx);
    } else if (t->treeflags & Light) {
        t->litidx = -1; // no slot of its own: freeing it must not release the source's
    }
    if (src->nseq > 0) {
        for (int c = 0; c < nchannels; ++c) {
            if (!src->chan[c]) continue;
            t->chan[c] = static_cast<envelope*>(mem_alloc_zeroed(max_seqs * sizeof(envelope)));
            for (int s = 0; s < src->nseq; ++s) env_copy(t->chan[c][s], src->chan[c][s]);
        }
    } else {
        for (envelope*& c : t->chan) c = nullptr;
    }
    const body* b = body_of(src);
    if (src->vcolours && b) {
        // Only the colours carry over; the other buffers start zeroed.
        alloc_vertex_buffers(t, b);
        std::memcpy(t->vcolours, src->vcolours, b->nvert * 4);
    }
    for (int i = 0; i < src->nchild; ++i) {
        tree* c = tree_dup(src->children[i]);
        c->parent = t;
        t->children[i] = c;
    }
    // The source's bonemats point at the source's bone nodes. Binding again aims them at the
    // copies, which is why the children must be copied first.
    if (src->bonemats) {
        trace("start duping a tree with bones");
        tree_bind_bones(t);
        trace("end duping a tree with bones");
    }
    return t;
}

tree* tree_dup_detached(tree* node) {
    tree* t = tree_dup(node);
    t->parent = nullptr;
    return t;
}

// Depth first, node itself included, ignoring case. The prefix is dropped from node names only, so
// searching for "b_012_arm" does not find the node of that name, but "arm" does.
tree* tree_find(tree* node, const char* name) {
    if (!node) return nullptr;
    if (!strcasecmp(find_name(node->name), name)) return node;
    for (int i = 0; i < node->nchild; ++i)
        if (tree* f = tree_find(node->children[i], name)) return f;
    return nullptr;
}

tree* tree_find_root(const char* name) {
    tree* t = tree_find(scene_root, name);
    if (!t) fatal("Err", "can't find treename '%s'", name);
    return t;
}

namespace {
tree* find_body_in(tree* t, const char* name) {
    const body* b = body_of(t);
    if (b && !strcasecmp(b->name, name)) return t;
    for (int i = 0; i < t->nchild; ++i)
        if (tree* f = find_body_in(t->children[i], name)) return f;
    return nullptr;
}
} // namespace

// Matches the name of the body, not of the node, and never returns null.
tree* tree_find_body(const char* name) {
    const char* look = name;
    if (scene_hooks.alt_skater && scene_hooks.alt_skater() && !strcasecmp(name, "skater2.lwo"))
        look = "skaterroo.lwo";
    tree* t = scene_root ? find_body_in(scene_root, look) : nullptr;
    if (!t) fatal("Err", "can't find treebodyname '%s'", look);
    return t;
}

// The material belongs to the body, so a change through the pointer shows on every node using that
// body.
mat* tree_mat(tree* node, const char* surface) {
    body* b = node->bodyid >= 0 && node->bodyid < nbodies ? &bodies[node->bodyid] : nullptr;
    if (!b) fatal("err", "tree %s has no body, surf '%s'", node->name, surface);
    if (!b->mats || b->nmat <= 0)
        fatal("err", "tree %s has no mat, surf '%s'", node->name, surface);
    for (int i = 0; i < b->nmat; ++i)
        if (b->matnames && !strcasecmp(b->matnames[i], surface)) return &b->mats[i];
    fatal("err", "tree %s has no mat surf named '%s'", node->name, surface);
}

void mat_texture_info(const mat* m, int* width, int* height, int* id, uint16_t** pixelbase) {
    // Sizes are stored as powers of two: mlogw 6 gives 64. Null outputs are skipped.
    if (width) *width = 1 << m->mlogw;
    if (height) *height = 1 << m->mlogh;
    if (id) *id = m->mid;
    if (pixelbase) *pixelbase = m->pixelbase;
}

void tree_local_matrix(const tree* t, matrix& out) {
    vec r = {t->rot.x * deg_to_rad, t->rot.y * deg_to_rad, t->rot.z * deg_to_rad, 0};
    matrix_from_angles_pos(r, t->pos, out);
    for (int row = 0; row < 3; ++row) {
        out.m[4 * row] *= t->scale.x;
        out.m[4 * row + 1] *= t->scale.y;
        out.m[4 * row + 2] *= t->scale.z;
    }
}

// Climbs from node towards the root, applying each local matrix in turn. Without rotation or
// scale, the origin of a node at (1,0,0) under a parent at (0,2,0) becomes (1,0,0), then (1,2,0).
// The root's matrix is left out, as in transform_walk.
vec tree_world_point(tree* node, const vec& point) {
    vec p = point;
    for (tree* n = node; n && n != scene_root; n = n->parent) {
        matrix l;
        tree_local_matrix(n, l);
        matrix_transform(l, p, p);
    }
    return p;
}

// Bounds the projected corners of the body's box. It reads modelview as it stands, so that has to
// be current. For xres 640, x = 1 and z = 4 give 640 * 0.5 / 4 + 320 = 400. The outputs are
// untouched when false is returned.
bool tree_screen_rect(tree* node, int* x0, int* y0, int* x1, int* y1) {
    const body* b = body_of(node);
    if (!b) return false;
    int w = xres / 2, h = yres / 2;
    int minx = 1 << 30, miny = 1 << 30, maxx = -(1 << 30), maxy = -(1 << 30);
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        vec c = {(i & 1) ? b->boxmax.x : b->boxmin.x, (i & 2) ? b->boxmax.y : b->boxmin.y,
                 (i & 4) ? b->boxmax.z : b->boxmin.z, 1};
        matrix_transform(node->modelview, c, c);
        // Corners at or behind the eye cannot be projected and are left out; NaN fails this test
        // too.
        if (!(c.z > 0.0001f)) continue;
        float fx = xres * c.x * 0.5f / c.z + w, fy = yres * c.y * 0.5f / c.z + h;
        // Far-off corners are kept within int range before converting.
        if (fx > 1e8f) fx = 1e8f;
        if (fx < -1e8f) fx = -1e8f;
        if (fy > 1e8f) fy = 1e8f;
        if (fy < -1e8f) fy = -1e8f;
        int px = static_cast<int>(fx), py = static_cast<int>(fy);
        if (px < minx) minx = px;
        if (px > maxx) maxx = px;
        if (py < miny) miny = py;
        if (py > maxy) maxy = py;
        any = true;
    }
    if (!any) return false;
    *x0 = minx;
    *y0 = miny;
    *x1 = maxx;
    *y1 = maxy;
    return true;
}

// Returns 0 for a miss, otherwise the rectangle's area in pixels with both edges counted: x 10 to
// 19 and y 0 to 4 give 10 * 5 = 50. A point exactly on an edge misses.
int tree_hit_rect(int x, int y, tree* node) {
    int minx, miny, maxx, maxy;
    if (!tree_screen_rect(node, &minx, &miny, &maxx, &maxy)) return 0;
    // Some corner on each side of the point.
    if (!(minx < x && maxx > x && miny < y && maxy > y)) return 0;
    // A node reaching far off the screen (the ice seen from the rink) covers more pixels
    // than an int counts.
    long long area = static_cast<long long>(maxx - minx + 1) * (maxy - miny + 1);
    return area > INT_MAX ? INT_MAX : static_cast<int>(area);
}

void tree_bind_bones(tree* node) {
    body* b = node->bodyid >= 0 && node->bodyid < nbodies ? &bodies[node->bodyid] : nullptr;
    if (!b || b->nvert <= 0 || b->nframe <= 0) return;
    nbones = 0;
    mstack_reset();
    collect_bones(node);
    // A non-zero deformed means the shared vertices already lie in their bones' frames. Converting
    // them again would apply the inverse rest matrices twice, so later trees are only checked for
    // the same bone count and child counts.
    if (b->deformed != 0) {
        if (nbones != b->deformed)
            fatal("bone err", "conflicting bone structures in '%s', nchild orig %d, nchildnew %d",
                  b->name, b->deformed, nbones);
        for (int i = 0; i < nbones; ++i)
            if (bones[i].nchild != b->bonenchild[i])
                fatal("bone err", "conflicting heirarchy '%s' at [%d] nchild orig %d, nchildnew %d",
                      b->name, i, b->bonenchild[i], bones[i].nchild);
    } else {
        if (nbones == 0) return; // nothing to follow: the body stays rigid
        b->deformed = nbones;
        b->bonenchild = static_cast<uint16_t*>(mem_alloc(nbones * 2));
        for (int i = 0; i < nbones; ++i) b->bonenchild[i] = static_cast<uint16_t>(bones[i].nchild);
        if (!b->boneidx) b->boneidx = static_cast<uint16_t*>(mem_alloc_zeroed(b->nvert * 2));
        vec* p = b->verts[0];
        // The normals follow the vertices into their bones' frames, so that the vertex
        // lighting turns them with the bones: a bent limb is lit as it lies.
        vec* n = b->norms ? b->norms[0] : nullptr;
        // Each vertex goes to the nearest bone in the rest pose; the strict comparison gives ties
        // to the earlier bone. Frame 0 is rewritten in place, so the distances must be taken
        // before the transform.
        for (int v = 0; v < b->nvert; ++v) {
            int best = 0;
            float bestd = segment_dist2(p[v], bones[0].start, bones[0].end);
            for (int k = 1; k < nbones; ++k) {
                float d = segment_dist2(p[v], bones[k].start, bones[k].end);
                if (d < bestd) bestd = d, best = k;
            }
            bones[best].nverts++;
            matrix_transform(bones[best].restinv, p[v], p[v]);
            if (n) n[v] = turned_normal(bones[best].restinv, n[v]);
            b->boneidx[v] = static_cast<uint16_t>(best);
        }
    }
    if (node->bonemats) mem_free(node->bonemats);
    node->bonemats =
        static_cast<const matrix**>(mem_alloc(b->nvert * static_cast<int>(sizeof(matrix*))));
    for (int v = 0; v < b->nvert; ++v) {
        int k = b->boneidx[v];
        // Points at the live world matrix, so vertices follow the bone without another bind. The
        // table is valid only while the bone nodes exist.
        node->bonemats[v] = k < nbones ? &bones[k].node->world : nullptr;
    }
    node->hasbones = nbones;
}

void tree_transform_pass() {
    if (!scene_root) return;
    mstack_reset();
    transform_walk(scene_root);
    camera_matrices();
}

// The whole tree is walked for pass 1 before pass 2 begins.
void tree_draw_pass() {
    if (!scene_root) return;
    incamspace = 0;
    if (showdrawpass1) draw_walk(scene_root, 1);
    if (showdrawpass2) draw_walk(scene_root, 2);
    incamspace = 0;
}

// The callback runs first, so velocities it sets take effect in the same tick. Velocities are per
// tick; scalemul is a factor, so 1.1 over two ticks scales by 1.21.
void tree_animate(tree* t) {
    if (t->animfn) t->animfn(t);
    t->pos.x += t->posvel.x;
    t->pos.y += t->posvel.y;
    t->pos.z += t->posvel.z;
    t->rot.x += t->rotvel.x;
    t->rot.y += t->rotvel.y;
    t->rot.z += t->rotvel.z;
    t->scale.x *= t->scalemul.x;
    t->scale.y *= t->scalemul.y;
    t->scale.z *= t->scalemul.z;
    for (int i = 0; i < t->nchild; ++i) tree_animate(t->children[i]);
}

void lod_load() {
    lod_free();
    {
        dir_scope in("config");
        lodlist = token_list_read("lod.txt");
    }
    // An odd count means a name without its level.
    if (lodlist.count & 1) fatal("err", "lod script not right");
    if (lodlist.count >= 2000) fatal("err", "too many lods in lod.txt");
}

void lod_apply(tree* node) {
    // Level 3 skips the walk, so no list entry takes effect.
    if (thelod == 3 || !node) return;
    lod_walk(node);
}

void lod_free() {
    token_list_free(lodlist);
}
