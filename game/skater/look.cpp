// The skater's look: costume texture groups, compositing with saved copies, the palette tint,
// body types, face rotation, the face picture and the costume choices.
#include "game/skater/look.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/skater.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/state.h"
#include "game/performance/performance.h"
#include "game/routine/catalogue.h"
#include "game/skater/faceedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

// Builds the skater's textures in memory and copies them into the scene on show. Each look_entry
// names a model and a surface and can hold a 16-bit saved copy: look_compose converts a picture
// into that copy, and look_put_back or look_put_back_in then copies it into the scene's texture
// and reloads it. Composing therefore does not change the pixels on screen until a put-back
// follows. Scripts must be loaded for the costume to be applied, and the bodies for a body type to
// be put on. Choices, photograph and saved copies outlive a scene, so a new scene can be dressed
// from them.
look_rgb star_skin{}, star_hair{};
// Index into body_ids; code that uses it as an index clamps it first.
int look_body_type = 0;
// The skirt surface's mtrans value: choice_picture sets 128 for a picture name that starts with
// '!', else 255.
int look_skirt_trans = 255;
// Owns its pixels, which must come from mem_alloc or image_load because face_photo_drop releases
// them with mem_free.
face_photo_t face_photo;
// 64 x 64 x 3 = 12288 bytes, shared with the create-skater screen, which composes into it through
// cs.face.
std::uint8_t face_buffer[face_size * face_size * 3];

namespace {

look_entry entry(const char* model, const char* texture, int mode) {
    look_entry e;
    e.model = model;
    e.texture = texture;
    e.mode = mode;
    return e;
}

// Keeps the entries in the order given. That matters because the first one sets the group's number
// of choices in look_load_scripts.
template <typename... E> look_group group_of(E&&... es) {
    look_group g;
    (g.entries.push_back(std::move(es)), ...);
    return g;
}

} // namespace

// The places in this table are what the look_ index constants refer to, so a group cannot move
// without them. The last argument of an entry is its mode; anything but 0 converts its pictures
// with a colour key. The empty group always ends up with 0 choices.
look_group look_groups[look_group_count] = {
    group_of(entry("skater2.lwo", "torso frnt", 1), entry("skater2.lwo", "body", 0)),
    group_of(entry("skirt.lwo", "skirt", 1)),
    group_of(entry("skater2.lwo", "SKATE", 1), entry("skater2.lwo", "SKATERT", 1),
             entry("skater2.lwo", "SKATELT", 1), entry("skater2.lwo", "SKATETOPRT", 1),
             entry("skater2.lwo", "SKATETOPLfT", 1), entry("skater2.lwo", "SKATETOE", 1),
             entry("skater2.lwo", "SKATEBOTTOM", 1)),
    look_group{},
    group_of(entry("skater2.lwo", "head", 0)),
    group_of(entry("skater2.lwo", "armrt", 0), entry("skater2.lwo", "armlft", 0),
             entry("skater2.lwo", "leglft", 0), entry("skater2.lwo", "legrt", 0)),
    group_of(entry("skater2.lwo", "hairtie", 0), entry("skater2.lwo", "side", 0)),
};

// Must run while the tunables still hold the star's colours, before a costume file or the
// eyedropper changes them; look_restore_star_colours can only bring back what was kept here.
void look_colours_from_tunables() {
    star_skin = {skinred, skingreen, skinblue};
    star_hair = {hairred, hairgreen, hairblue};
}

void look_restore_star_colours() {
    skinred = star_skin.r;
    skingreen = star_skin.g;
    skinblue = star_skin.b;
    hairred = star_hair.r;
    hairgreen = star_hair.g;
    hairblue = star_hair.b;
}

// ---- scripts and saved copies -----------------------------------------------------------------

void look_load_scripts() {
    dir_push("costume");
    for (look_group& g : look_groups) {
        g.count = 0;
        for (std::size_t i = 0; i < g.entries.size(); ++i) {
            char name[path_max];
            fmt_cut(name, sizeof name, "%s.scr", g.entries[i].texture);
            // One choice number picks a line from every script of the group, so all must be
            // equally long: if the first lists 12 pictures, a second with 11 is fatal.
            g.entries[i].script = token_list_read(name);
            if (i == 0)
                g.count = g.entries[i].script.count;
            else if (g.entries[i].script.count != g.count)
                fatal("err", "mismatched numtgas in script '%s'", name);
        }
        // A choice kept from earlier that the scripts do not reach falls back to 0, as does any
        // choice in a group without scripts.
        if (g.choice < 0 || g.choice >= g.count) g.choice = 0;
    }
    dir_pop();
}

void look_release_scripts() {
    for (look_group& g : look_groups) {
        for (look_entry& e : g.entries) token_list_free(e.script);
        // A count of 0 makes look_apply_costume pass the group over. The choice itself is kept for
        // the next load.
        g.count = 0;
    }
}

void look_release_saved() {
    for (look_group& g : look_groups)
        for (look_entry& e : g.entries) {
            if (e.saved) mem_free(e.saved);
            // The null pointer tells look_compose to allocate again at the size of the texture it
            // then finds, and tells both put-back functions to skip the entry.
            e.saved = nullptr;
            e.width = e.height = 0;
        }
}

// ---- finding textures ---------------------------------------------------------------------------

namespace {

// The node under root named after a model: by its node name (which stays when a body type
// replaces its body), the skater tree's renamed "skaterroo.lwo" for "skater2.lwo", or else a
// node whose body carries the name.
tree* body_by_name(tree* root, const char* name) {
    if (!root) return nullptr;
    // Depth first, a node before its children, with case ignored.
    if (root->bodyid >= 0 && root->bodyid < nbodies && !strcasecmp(bodies[root->bodyid].name, name))
        return root;
    for (int i = 0; i < root->nchild; ++i)
        if (tree* t = body_by_name(root->children[i], name)) return t;
    return nullptr;
}

tree* body_node(tree* root, const char* name) {
    if (!root) return nullptr;
    if (tree* t = tree_find(root, name)) return t;
    if (!strcasecmp(name, "skater2.lwo"))
        if (tree* t = tree_find(root, "skaterroo.lwo")) return t;
    return body_by_name(root, name);
}

// The named surface of the node's body, or null.
mat* surface_of(tree* node, const char* surface) {
    // The result points into the body and not the node, so a change to it shows on every node that
    // uses the same body.
    if (!node || node->bodyid < 0 || node->bodyid >= nbodies) return nullptr;
    body& b = bodies[node->bodyid];
    for (int i = 0; i < b.nmat; ++i)
        if (b.matnames && !strcasecmp(b.matnames[i], surface)) return &b.mats[i];
    return nullptr;
}

// The strict lookup: a missing node or surface is fatal. look_put_back_in uses body_node and
// surface_of directly, because there a missing part is allowed.
mat* scene_texture(tree* root, const look_entry& e) {
    tree* node = body_node(root, e.model);
    if (!node) fatal("err", "can't find treebodyname '%s'", e.model);
    mat* m = surface_of(node, e.texture);
    if (!m) fatal("err", "tree %s has no mat surf named '%s'", node->name, e.texture);
    return m;
}

void convert_into(const std::uint8_t* bgr, int width, int height, int mode, const mat& m,
                  std::uint16_t* out, int tw, int th) {
    // Converting to the texture's own pixel layout is what lets the saved copy be moved in later
    // with a plain memcpy.
    int layout = m.mhflags & mh_format_mask;
    superconvert24to16(bgr, width, height, nullptr, 0, 0, mode ? sc_colorkey : 0, &out, &tw, &th,
                       &layout, nullptr, 0);
}

// A tree without a skirt is left alone.
void skirt_opacity(tree* root) {
    if (tree* n = body_node(root, "skirt.lwo"))
        if (mat* m = surface_of(n, "skirt")) m->mtrans = look_skirt_trans;
}

look_entry& head_entry() {
    return look_groups[look_face].entries[0];
}

// The scene the look composes into: the current screen's, or before the first screen (at
// start-up) the skater tree, whose bodies carry the same textures.
tree* look_scene() {
    return scene_root ? scene_root : skater_tree;
}

} // namespace

// bgr must not be null. A costume picture that could not be read therefore stops here, with no
// partly applied costume.
void look_compose(const std::uint8_t* bgr, int width, int height, look_entry& e) {
    if (!bgr) fatal("err", "wheres the tga data! 'sizetexmat'");
    mat* m = scene_texture(look_scene(), e);
    int tw = 0, th = 0;
    mat_texture_info(m, &tw, &th, nullptr, nullptr);
    // Allocated on first use and then reused until look_release_saved: a 256 x 128 texture takes
    // 256 * 128 * 2 = 65536 bytes.
    if (!e.saved) {
        e.saved = static_cast<std::uint16_t*>(mem_alloc(tw * th * 2));
        e.width = tw;
        e.height = th;
    }
    // A texture of another size (a different body) keeps the copy's own size.
    convert_into(bgr, width, height, e.mode, *m, e.saved, e.width, e.height);
    // Opacity belongs to the surface and not to the pixels, so it is set on the current scene and
    // on the skater tree as well.
    if (!strcasecmp(e.model, "skirt.lwo") && !strcasecmp(e.texture, "skirt")) {
        m->mtrans = look_skirt_trans;
        skirt_opacity(skater_tree);
    }
}

// Writes straight into the scene's texture without a saved copy, so a later put-back does not
// restore it. A texture without pixels in memory is skipped.
void look_put_direct(const std::uint8_t* bgr, int width, int height, const char* model,
                     const char* texture) {
    if (!bgr) fatal("err", "wheres the tga data! 'sizetexmat'");
    look_entry e = entry(model, texture, 0);
    mat* m = scene_texture(look_scene(), e);
    int tw = 0, th = 0;
    std::uint16_t* px = nullptr;
    mat_texture_info(m, &tw, &th, nullptr, &px);
    if (!px) return;
    convert_into(bgr, width, height, 0, *m, px, tw, th);
    tex_reload(m);
}

// The tolerant form, for a scene that may show only some of the parts: what it lacks is skipped,
// where look_put_back would end in a fatal error.
void look_put_back_in(tree* scene) {
    if (!scene) return;
    for (look_group& g : look_groups)
        for (look_entry& e : g.entries) {
            if (!e.saved) continue;
            tree* node = body_node(scene, e.model);
            mat* m = node ? surface_of(node, e.texture) : nullptr;
            if (!m) continue; // this scene does not show the part
            int tw = 0, th = 0;
            std::uint16_t* px = nullptr;
            mat_texture_info(m, &tw, &th, nullptr, &px);
            if (!px) fatal("err", "noglobaltexture");
            // The copy below is byte for byte with no scaling, so both sizes must agree exactly.
            if (tw != e.width || th != e.height) fatal("err", "global tex size mismatch");
            std::memcpy(px, e.saved, static_cast<std::size_t>(tw) * th * 2);
            tex_reload(m);
        }
    // The saved pixels do not carry the opacity, so it is put on separately.
    skirt_opacity(scene);
}

void look_put_back() {
    for (look_group& g : look_groups)
        for (look_entry& e : g.entries) {
            if (!e.saved) continue;
            // The current scene must have every part that holds a saved copy; a missing one is
            // fatal here.
            mat* m = scene_texture(look_scene(), e);
            int tw = 0, th = 0;
            std::uint16_t* px = nullptr;
            mat_texture_info(m, &tw, &th, nullptr, &px);
            if (!px) fatal("err", "noglobaltexture");
            if (tw != e.width || th != e.height) fatal("err", "global tex size mismatch");
            std::memcpy(px, e.saved, static_cast<std::size_t>(tw) * th * 2);
            tex_reload(m);
        }
    skirt_opacity(look_scene());
}

// ---- palette tint and costume ---------------------------------------------------------------

namespace {
int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
} // namespace

// Changes a 256-colour palette in place, red first. Only the index ranges named below are tinted;
// all other colours stay as painted. Which ranges count, and the lowest value allowed, depend on
// whether the texture is one of the two hair parts.
void look_tint_palette(std::uint8_t* rgb, const char* texture, look_rgb skin, look_rgb hair) {
    const int s[3] = {skin.r, skin.g, skin.b}, h[3] = {hair.r, hair.g, hair.b};
    const bool hairpart = !strcasecmp(texture, "hairtie") || !strcasecmp(texture, "side");
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& v = rgb[i * 3 + c];
            if (hairpart) {
                // On hair parts, colours 0-28 take the skin tint and 64-95 the hair tint.
                if (i <= 28)
                    v = static_cast<std::uint8_t>(clamp(s[c] * v / 128, 0, 255));
                else if (i >= 64 && i <= 95)
                    v = static_cast<std::uint8_t>(clamp(h[c] * v / 128, 0, 255));
            } else if (i <= 28) {
                // 128 leaves a colour as it is: skin 160 on a palette value of 100 gives 160 * 100
                // / 128 = 125. Results below 8 are raised to 8.
                v = static_cast<std::uint8_t>(clamp(s[c] * v / 128, 8, 255));
            } else if (i >= 32 && i <= 63) {
                // Three parts skin to one part palette, so these colours follow the skin closely:
                // skin 160 and a value of 100 give (480 + 100) / 4 = 145.
                v = static_cast<std::uint8_t>(clamp((3 * s[c] + v) / 4, 8, 255));
            }
        }
}

namespace {

bool ends_in_x(const char* path) {
    // The last letter alone decides, and the length test keeps an empty name from reading in front
    // of the string.
    std::size_t n = std::strlen(path);
    return n && (path[n - 1] == 'x' || path[n - 1] == 'X');
}

// The picture of one choice, tinted when it is an indexed PCX.
std::uint8_t* choice_picture(const look_entry& e, const char* path, int* w, int* h) {
    if (ends_in_x(path)) {
        std::uint8_t pal[256 * 3];
        std::uint8_t* idx = pcx_read(path, pal, w, h);
        if (!idx) return nullptr;
        std::uint8_t rgb[256 * 3];
        // The palette holds blue first and the tint works red first, so the outer two channels
        // change places here and again after the tint.
        for (int i = 0; i < 256; ++i) {
            rgb[i * 3] = pal[i * 3 + 2];
            rgb[i * 3 + 1] = pal[i * 3 + 1];
            rgb[i * 3 + 2] = pal[i * 3];
        }
        look_tint_palette(rgb, e.texture, {skinred, skingreen, skinblue},
                          {hairred, hairgreen, hairblue});
        for (int i = 0; i < 256; ++i) {
            pal[i * 3] = rgb[i * 3 + 2];
            pal[i * 3 + 1] = rgb[i * 3 + 1];
            pal[i * 3 + 2] = rgb[i * 3];
        }
        // The expanded picture belongs to the caller, who frees it with mem_free, as with the
        // pictures from image_load.
        auto* bgr = static_cast<std::uint8_t*>(mem_alloc(*w * *h * 3));
        pcx_expand(idx, pal, *w, *h, bgr);
        mem_free(idx);
        return bgr;
    }
    if (!strcasecmp(e.model, "skirt.lwo")) {
        look_skirt_trans = path[0] == '!' ? 128 : 255;
        // The mark is not part of the file name. Only the local pointer moves on; the script's
        // token keeps it for the next time.
        if (path[0] == '!') ++path;
        std::uint8_t* pic = image_load(path, w, h);
        skirt_opacity(skater_tree);
        return pic;
    }
    return image_load(path, w, h);
}

} // namespace

// Composes the chosen picture of every scripted entry into its saved copy. The caller follows it
// with look_put_back to show the result.
void look_apply_costume() {
    dir_push("costume");
    for (look_group& g : look_groups) {
        if (g.count < 1) continue;
        for (look_entry& e : g.entries) {
            if (e.script.count < 1) continue;
            // An outlying choice is clamped for this read only; g.choice keeps its value.
            const int k = clamp(g.choice, 0, e.script.count - 1);
            int w = 0, h = 0;
            std::uint8_t* pic = choice_picture(e, e.script.tokens[k], &w, &h);
            look_compose(pic, w, h, e);
            mem_free(pic);
        }
    }
    dir_pop();
}

// ---- body types and face rotation -----------------------------------------------------------

namespace {
// Filled by look_load_body_types; -1 means not loaded, and the face rotation then falls back to
// looking up skater2.lwo.
int body_ids[body_type_count] = {-1, -1, -1, -1};
// The head's texture coordinates before any rotation, one set for each body type. Every rotation
// starts from these, so turns do not add up and rounding does not creep in.
struct saved_uvs {
    bool saved = false;
    int n = 0;
    texel uv[face_uv_max];
};
saved_uvs face_uvs[body_type_count];

void set3(vec& v, const float* f) {
    v.x = f[0];
    v.y = f[1];
    v.z = f[2];
}
} // namespace

void look_load_body_types() {
    dir_push("routine");
    for (int n = 0; n < body_type_count; ++n) {
        char name[32];
        // Types 0 to 3 are skater2.lwo to skater5.lwo, hence n + 2.
        fmt_cut(name, sizeof name, "skater%d.lwo", n + 2);
        body_ids[n] = body_load(name);
    }
    dir_pop();
}

// Gives -1 both for a type out of range and for a body that is not loaded.
int look_body_type_id(int type) {
    return type >= 0 && type < body_type_count ? body_ids[type] : -1;
}

// Turns the point (p, q) about (cu, cv). With the centre at (0.5, 0.5) and 90 degrees, (0.75, 0.5)
// becomes (0.5, 0.25).
void face_rotate(float p, float q, int degrees, float cu, float cv, float* u, float* v) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    *u = static_cast<float>(cu + (q - cv) * s + (p - cu) * c);
    *v = static_cast<float>(cv + (q - cv) * c - (p - cu) * s);
}

// The next rotation takes whatever coordinates the bodies then hold as unturned, so this is only
// right when they have not been rotated.
void look_forget_face_uvs() {
    for (saved_uvs& s : face_uvs) s = saved_uvs{};
}

// Works on the body itself and needs no scene, so one call serves each node that shares the body.
// It does nothing when the body, its head surface or its texture coordinates are missing.
void look_apply_face_rotation() {
    const int type = clamp(look_body_type, 0, body_type_count - 1);
    const int id = body_ids[type] >= 0 ? body_ids[type] : body_find("skater2.lwo");
    if (id < 0 || id >= nbodies) return;
    body& b = bodies[id];
    int head = -1;
    for (int i = 0; i < b.nmat; ++i)
        if (b.matnames && !strcasecmp(b.matnames[i], "head")) head = i;
    if (head < 0 || !b.texels) return;
    saved_uvs& s = face_uvs[type];
    // The coordinates are kept once, before the first write to them below. Taking them again later
    // would capture turned ones.
    if (!s.saved) {
        s.n = 0;
        for (int g = 0; g < b.ngroup; ++g) {
            if (b.groups[g].mat != head) continue;
            for (int i = 0; i < b.groups[g].nvert; ++i) {
                if (s.n >= face_uv_max) fatal("err", "too many uvs");
                s.uv[s.n++] = b.texels[b.groups[g].vert + i];
            }
        }
        s.saved = true;
    }
    // Walks the groups in the same order as the pass that kept the coordinates, so k meets the
    // matching entry each time.
    int k = 0;
    for (int g = 0; g < b.ngroup; ++g) {
        if (b.groups[g].mat != head) continue;
        for (int i = 0; i < b.groups[g].nvert && k < s.n; ++i, ++k) {
            texel& t = b.texels[b.groups[g].vert + i];
            face_rotate(s.uv[k].u, s.uv[k].v, curfacerot, offu, offv, &t.u, &t.v);
        }
    }
}

// Puts the current type's body, skirt fit and overall scale on a scene; nothing happens for a null
// scene. state decides which node carries the scale and whether the type's own scale is used.
void look_apply_body_type(tree* scene, int state) {
    if (!scene) return;
    const int n = clamp(look_body_type, 0, body_type_count - 1);
    if (tree* sk = body_node(scene, "skater2.lwo"); sk && body_ids[n] >= 0) {
        if (sk->bodyid != body_ids[n]) {
            sk->bodyid = body_ids[n];
            // The bones belong to the body just replaced, so they are bound again, but only when
            // the body really changed.
            tree_bind_bones(sk);
        }
    }
    // Each body has its own texture coordinates, so the present rotation must be put on the newly
    // chosen one too.
    look_apply_face_rotation();
    if (tree* skirt = tree_find(scene, "skirt.lwo")) {
        set3(skirt->scalemul, skirtscale[n]);
        set3(skirt->posvel, skirtoffset[n]);
    }
    const bool heading = state == 10 || state == 11;
    if (tree* carrier = tree_find(scene, heading ? "bodheadingnull" : "loconull")) {
        static constexpr float one[3] = {1, 1, 1};
        // The scale is written in every case, so 1 also undoes a body type's scale set earlier.
        set3(carrier->scalemul, state == 3 || state == 9 ? one : bodyscale[n]);
    }
}

// ---- the face picture ---------------------------------------------------------------------------

void face_photo_drop() {
    if (face_photo.bgr) mem_free(face_photo.bgr);
    // Cleared at once, so a second call finds nothing to free and a test of bgr tells whether
    // there is a photograph.
    face_photo = face_photo_t{};
}

// Crops the photograph into face_buffer and from there into the head's saved copy. Without a
// photograph the head keeps what it has.
void face_compose(bool full) {
    if (!face_photo.bgr) return;
    face_compose(face_photo.bgr, face_photo.width, face_photo.height,
                 crop_rect{cropsx0, cropsy0, cropsx1, cropsy1}, full, face_buffer);
    look_compose(face_buffer, face_size, face_size, head_entry());
}

void face_compose_star() {
    dir_push("routine");
    int w = 0, h = 0;
    std::uint8_t* pic = image_load("dvnfce3.tga", &w, &h);
    dir_pop();
    look_compose(pic, w, h, head_entry());
    mem_free(pic);
}

// ---- costume choices ------------------------------------------------------------------------

int choice_step(int k, int n, choice_op op) {
    const bool leotard = op != choice_op::next && op != choice_op::previous;
    if (leotard && (n <= 0 || n % 4)) fatal("err", "leatard not a multiple of 4!");
    if (n <= 0) return 0;
    // Rounds down to a multiple of 4 below zero as well, where C++ division would round towards
    // zero: 6 gives 4 and -1 gives -4.
    auto floor4 = [](int v) { return v >= 0 ? v / 4 * 4 : -((-v + 3) / 4 * 4); };
    switch (op) {
    case choice_op::next:
        return k + 1 >= n ? 0 : k + 1;
    case choice_op::previous:
        return k - 1 < 0 ? n - 1 : k - 1;
    // Lands on the first variant of the next design. With 12 choices, 6 goes to 8, and 9 reaches
    // 12 and wraps to 0.
    case choice_op::next_design: {
        int c = floor4(k + 4);
        return c >= n ? c - n : c;
    }
    // With 12 choices, 6 goes to 0, and 2 gives -4, which wraps to 8.
    case choice_op::previous_design: {
        int c = floor4(k - 4);
        return k - 4 < 0 ? c + n : c;
    }
    // Stays within the design: 5 goes to 6, and 7 goes back to 4.
    case choice_op::next_variant:
        return (k + 1) % 4 == 0 ? k - 3 : k + 1;
    case choice_op::previous_variant:
        return k % 4 == 0 ? k + 3 : k - 1;
    }
    return k;
}

// Needs the scripts loaded: with a count of 0 a design or variant step is fatal, and the other
// steps give 0. A group number out of range is ignored.
void look_change(int g, choice_op op) {
    if (g < 0 || g >= look_group_count) return;
    look_group& grp = look_groups[g];
    grp.choice = choice_step(grp.choice, grp.count, op);
    curcost = grp.choice;
    look_apply_costume();
    look_put_back();
}

// Brings back the star's body, face and colours and drops the photograph. The costume choices
// stay; costume_load sets them to 0 itself when it wants the star's costume.
void look_restore_star(tree* scene, int state) {
    look_body_type = 0;
    look_release_saved();
    face_photo_drop();
    face_compose_star();
    // Must come before look_apply_costume, whose palette tint reads these colours.
    look_restore_star_colours();
    look_apply_costume();
    look_put_back();
    look_apply_body_type(scene, state);
    curfacerot = 0;
    // look_apply_body_type turned the face by the former angle, or returned at once for a null
    // scene, so the rotation is applied again at 0.
    look_apply_face_rotation();
}

// ---- start-up, shutdown and the menu screens ------------------------------------------------

void look_prepare_scene() {
    skirt_opacity(skater_tree);
    if (tree* pitch = tree_find(skater_tree, "pitch null")) pitch->treeflags |= MorphY;
    look_load_body_types();
}

// Dresses the skater from the saved costume file without the create-skater screen. ownfacephoto
// stays 0 if there is no scene or no file.
void look_wear_saved() {
    ownfacephoto = 0;
    if (!look_scene()) return;
    {
        dir_scope in("costume");
        if (!file_exists("default.cos")) return;
    }
    // The scripts are read for this only; the create-skater screen reads them again.
    look_load_scripts();
    // The null scene means that no node is given a body here.
    costume_load("default.cos", nullptr, curstate);
    look_release_scripts();
    // Each screen puts her body type on its own scene; the head's texture coordinates belong
    // to the bodies, so the face rotation is put on them now.
    look_apply_face_rotation();
    // Taken from face_photo after the load, so a refused file, which leaves no photograph, counts
    // as none.
    ownfacephoto = face_photo.bgr ? 1 : 0;
}

// Does not free the scripts; look_release_scripts does that.
void look_release_all() {
    look_release_saved();
    face_photo_drop();
}

// The order matters: the bodies must be loaded before one can be chosen, and the textures go on
// last because a body type can replace the body whose surfaces receive them.
void look_on_scene(tree* scene) {
    look_load_body_types();
    look_apply_body_type(scene, curstate);
    look_put_back_in(scene);
}
