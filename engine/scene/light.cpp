#include "engine/scene/light.h"

#include "app/messages.h"
#include "app/tunables/camera.h"
#include "engine/scene/camera.h"
#include "engine/scene/hooks.h"
#include "engine/scene/tree.h"

#include <cmath>

dirlight dirlights[max_lights];
amblight_t amblight;

namespace {

// Scratch space for colour_walk: the light directions in the space of the node being coloured.
vec objdirs[max_lights];

// The tunables dir0* .. dir2* stand for the first three slots. Code that writes a slot
// copies it out into them (light_slot_written); a tunable that differs from what was last
// copied was set by a configuration file or the debug overlay and moves into its slot.
struct slot_tunables {
    float *r, *g, *b, *i, *x, *y, *z;
};
const slot_tunables slot_rows[3] = {
    {&dir0r, &dir0g, &dir0b, &dir0i, &dir0x, &dir0y, &dir0z},
    {&dir1r, &dir1g, &dir1b, &dir1i, &dir1x, &dir1y, &dir1z},
    {&dir2r, &dir2g, &dir2b, &dir2i, &dir2x, &dir2y, &dir2z},
};
float synced[3][7];

// tv points at the tunables and sv at the slot's fields, in the same order, so both copying
// directions can run over one index.
struct slot_fields {
    float* tv[7];
    float* sv[7];
};

slot_fields fields_of(int k) {
    const slot_tunables& t = slot_rows[k];
    dirlight& d = dirlights[k];
    return {{t.r, t.g, t.b, t.i, t.x, t.y, t.z},
            {&d.colour.x, &d.colour.y, &d.colour.z, &d.intensity, &d.dir.x, &d.dir.y, &d.dir.z}};
}

// Moves just the values that differ from synced. Copying all of them would overwrite a slot with
// tunables nobody had touched.
void tunables_to_slots() {
    for (int k = 0; k < 3; ++k) {
        slot_fields f = fields_of(k);
        for (int i = 0; i < 7; ++i)
            if (*f.tv[i] != synced[k][i]) *f.sv[i] = synced[k][i] = *f.tv[i];
    }
}

// ndirlights is a tunable and may hold anything: 250 counts as 200 lights and -3 as none.
int active_lights() {
    if (ndirlights < 0) return 0;
    return ndirlights > max_lights ? max_lights : ndirlights;
}

// On entry the top of the stack is the node's accumulated rotation. Position and scale are never
// pushed, so the transpose stored in worldrot is the inverse and takes world directions into the
// node's space.
void light_walk(tree* t) {
    t->worldrot = *mstack.top;
    matrix_transpose3(t->worldrot);
    if ((t->treeflags & Light) && (t->treeflags & Lws) && t->litidx >= 0 &&
        t->litidx < max_lights) {
        // Multiplying by +z picks out the matrix's third column: elements 2, 6 and 10.
        vec z = {0, 0, 1, 0};
        vec d;
        const matrix& m = *mstack.top;
        // Only the rotation block: the light's local +z axis in world space.
        d.x = m.m[2] * z.z;
        d.y = m.m[6] * z.z;
        d.z = m.m[10] * z.z;
        d.w = 0;
        dirlights[t->litidx].dir = d;
    }
    for (int i = 0; i < t->nchild; ++i) {
        tree* c = t->children[i];
        vec r = {c->rot.x * deg_to_rad, c->rot.y * deg_to_rad, c->rot.z * deg_to_rad, 0};
        matrix m;
        matrix_from_angles(r, m);
        // Each push is matched by a pop after the child's subtree, so siblings start from the same
        // parent rotation.
        mstack_push_mul(m);
        light_walk(c);
        mstack_pop();
    }
}

// A world direction in the frame of a bone whose world matrix is m, as a unit vector: by the
// inverse of m, so that its dot product with a normal of that frame is the one the normal
// turned into the world would give.
vec bone_dir(const matrix& m, const vec& d) {
    matrix inv = m;
    matrix_invert(inv);
    const float* a = inv.m;
    vec r = {a[0] * d.x + a[1] * d.y + a[2] * d.z, a[4] * d.x + a[5] * d.y + a[6] * d.z,
             a[8] * d.x + a[9] * d.y + a[10] * d.z, 0};
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (len > 0) r.x /= len, r.y /= len, r.z /= len;
    return r;
}

int channel(float v) {
    // Truncation towards zero, then limited to 0..255 (NaN counts as 0).
    if (!(v > 0.0f)) return 0;
    // The limit is tested before the cast, because converting a float beyond the range of int is
    // undefined.
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
}

void colour_walk(tree* t, bool on) {
    if (on && t->vcolours && t->clipclass != -1 && t->bodyid >= 0 && t->bodyid < nbodies) {
        const body& b = bodies[t->bodyid];
        int n = active_lights();
        float ar = ambr * ambi, ag = ambg * ambi, ab = ambb * ambi;
        for (int i = 0; i < n; ++i) {
            const matrix& m = t->worldrot;
            const vec& d = dirlights[i].dir;
            // The rotation only: directions carry no translation.
            objdirs[i].x = m.m[0] * d.x + m.m[1] * d.y + m.m[2] * d.z;
            objdirs[i].y = m.m[4] * d.x + m.m[5] * d.y + m.m[6] * d.z;
            objdirs[i].z = m.m[8] * d.x + m.m[9] * d.y + m.m[10] * d.z;
        }
        const vec* norms = b.nframe > 0 && b.norms ? b.norms[0] : nullptr;
        // A vertex bound to a bone keeps its normal in the bone's frame: the lights go into
        // that frame, once for each run of vertices of one bone.
        const bool bound = t->hasbones && t->bonemats;
        const matrix* lastbone = nullptr;
        for (int v = 0; v < b.nvert && norms; ++v) {
            if (bound && t->bonemats[v] && t->bonemats[v] != lastbone) {
                lastbone = t->bonemats[v];
                for (int i = 0; i < n; ++i) objdirs[i] = bone_dir(*lastbone, dirlights[i].dir);
            }
            float r = ar, g = ag, bl = ab;
            for (int i = 0; i < n; ++i) {
                float k = -vec_dot(objdirs[i], norms[v]);
                if (k < 0.0f) k = 0.0f;
                if (k > 1.0f) k = 1.0f;
                k *= dirlights[i].intensity;
                r += k * dirlights[i].colour.x;
                g += k * dirlights[i].colour.y;
                bl += k * dirlights[i].colour.z;
            }
            t->vcolours[v] =
                static_cast<uint32_t>(channel(r) * 65536 + channel(g) * 256 + channel(bl));
        }
    }
    for (int i = 0; i < t->nchild; ++i) colour_walk(t->children[i], on);
}

} // namespace

void light_set_ambient(float r, float g, float b, float intensity) {
    ambr = r;
    ambg = g;
    ambb = b;
    ambi = intensity;
}

int light_add(float r, float g, float b, float intensity, float x, float y, float z) {
    // Past the capacity the last slot is reused instead of writing beyond the table.
    int i = ndirlights < max_lights ? (ndirlights < 0 ? 0 : ndirlights) : max_lights - 1;
    dirlight& d = dirlights[i];
    // A reused slot may still own envelope keys, which clearing the struct would leak.
    env_free(d.intenv);
    d = {};
    d.colour = {r, g, b, 0};
    d.intensity = intensity;
    d.dir = {x, y, z, 0};
    d.node = nullptr;
    // The count grows only when a slot was appended. With 200 in use slot 199 is replaced and the
    // count stays; a negative count becomes 1.
    if (i == ndirlights || ndirlights < 0) ndirlights = i + 1;
    light_slot_written(i);
    return i;
}

// Updates the tunable and synced together, so the next tunables_to_slots sees no difference. Slots
// from 3 up have no tunables and are ignored.
void light_slot_written(int slot) {
    if (slot < 0 || slot >= 3) return;
    slot_fields f = fields_of(slot);
    for (int i = 0; i < 7; ++i) *f.tv[i] = synced[slot][i] = *f.sv[i];
}

void lights_prepare() {
    // Tunables go first, so that a direction set there is normalised below in the same call.
    tunables_to_slots();
    int n = active_lights();
    for (int i = 0; i < n; ++i) {
        dirlight& d = dirlights[i];
        // A light with a node gets its direction from light_walk instead.
        if (d.node) continue;
        float l = vec_length(d.dir);
        // Written as a negation so that a NaN length also takes the default direction.
        if (!(l >= 0.01f))
            d.dir = {1, 0, 0, 0};
        else
            d.dir = {d.dir.x / l, d.dir.y / l, d.dir.z / l, 0};
        light_slot_written(i);
    }
    if (!scene_root) return;
    mstack_reset();
    light_walk(scene_root);
}

void lights_colour_vertices() {
    if (!scene_root) return;
    bool on = scene_hooks.hw3d && scene_hooks.hw3d() && uselighting;
    colour_walk(scene_root, on);
}

// The tree is animated first because the envelopes below are read at their nodes' curframe.
void scene_animate() {
    if (!scene_root) return;
    tree_animate(scene_root);
    if (amblight.intenv.keys) {
        if (!amblight.node) fatal("err", "amblight needs an object to shine on");
        // An ambient envelope with env_reset goes to full strength, 1, past its end.
        env_set_reset_value(1.0f);
        ambi = env_eval(amblight.intenv, amblight.node->curframe);
    }
    // Covers the whole table, not just the slots counted by ndirlights.
    for (int k = 0; k < max_lights; ++k) {
        dirlight& d = dirlights[k];
        if (!d.intenv.keys) continue;
        if (!d.node) fatal("err", "dirlight needs an object to shine on");
        d.intensity = env_eval(d.intenv, d.node->curframe);
        light_slot_written(k);
    }
}

// Also empties the camera list, without freeing the nodes in it. Colours and directions stay in
// their slots.
void lights_release() {
    env_free(amblight.intenv);
    amblight.intenv = {};
    amblight.node = nullptr;
    for (dirlight& d : dirlights) {
        env_free(d.intenv);
        d.intenv = {};
        d.node = nullptr;
    }
    nlwscams = 0;
    curlwscam = 0;
    ndirlights = 0;
}

void light_remove(tree* node) {
    int i = node->litidx;
    // The slot must still name this node; otherwise litidx is out of date and the slot is someone
    // else's.
    if (i < 0 || i >= active_lights() || dirlights[i].node != node) return;
    env_free(dirlights[i].intenv);
    int last = active_lights() - 1;
    if (i != last) {
        // With 5 lights, removing slot 1 moves slot 4 there, sets its node's litidx to 1 and
        // leaves 4 lights.
        dirlights[i] = dirlights[last];
        if (dirlights[i].node) dirlights[i].node->litidx = i;
    }
    // No env_free here: the keys now belong to the slot they moved to, or were freed above.
    dirlights[last] = {};
    ndirlights = last;
    light_slot_written(i);
    light_slot_written(last);
    node->litidx = -1;
}
