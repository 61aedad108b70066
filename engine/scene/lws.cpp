/*
 * Parses a scene's tokens and builds a node tree from them. read_scene passes each known keyword
 * to its handler; the handlers share the reader state rd and append to the static entry list, and
 * keywords that describe an entry apply to the last one added, so their order in the file matters.
 * After the last token, build_tree checks the links, makes one node per entry, hands the envelopes
 * over and connects parents, targets, lights and the camera. As all this state is static, one load
 * must finish before another begins.
 */
#include "engine/scene/lws.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "engine/model/image.h"
#include "engine/scene/camera.h"
#include "engine/scene/envelope.h"
#include "engine/scene/hooks.h"
#include "engine/scene/light.h"
#include "engine/scene/seq.h"
#include "engine/scene/tokfile.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// With 0 the light keywords are still read, but their values are dropped.
int lws_lights = 1;

namespace {

// Keeps bone ids apart from object ids, so a parent number alone tells which index table to use.
constexpr int first_bone_id = 10001;

// What is gathered about one future node. It owns its envelopes until build_tree moves them into
// the node; parent and target are ids, not indices, with -1 for none.
struct lws_entry {
    char name[tree_name_len];
    int flags;
    int id;
    vec restpos, restrot, restscale;
    envelope motion[9];
    envelope envenv;
    bool hasenv;
    float restlen;
    int parent;
    int target;
    tree* node;
    int bodyid;
    int litidx;
};

// State carried from keyword to keyword. The bone fields wait here until BoneRestLength creates
// the entry.
struct lws_reader {
    int mode; // 0 ignore, 1 bone entry, 2 object, null, camera or light entry
    int firstbone;
    int camentry;
    float zoom;
    int firstframe, lastframe;
    char object[tree_name_len];
    bool nullflag;
    bool ambnext;
    int bonecount;
    int nextid, nextboneid;
    int lastobjid; // id of the last object, null, camera or light entry
    char bonename[tree_name_len];
    vec bonepos, bonerot;
};

lws_entry entries[max_lws_entries];
int nentries = 0;
// Entry index by id, for each of the two id ranges (objects from 1, bones from 10001).
int objentry[max_lws_entries + 1];
int boneentry[max_lws_entries];
// Children per entry, counted before the nodes are made so that each gets enough room.
int nkids[max_lws_entries];
lws_reader rd;
const char* scenename = "";
// A tree whose bones failed to bind: kept reachable so the next load can free it.
tree* partial_root = nullptr;

// Envelopes already handed to nodes were emptied in their entry, so this frees just what a load
// left behind.
void clear_entries() {
    for (int i = 0; i < nentries; ++i) {
        for (envelope& e : entries[i].motion) env_free(e);
        env_free(entries[i].envenv);
    }
    nentries = 0;
}

// Callers check nentries first; an empty list has no last entry.
lws_entry& last_entry() {
    return entries[nentries - 1];
}

// Appends an entry and gives it the next id of its range. The reference points into the static
// array, so it stays valid as more entries are added.
lws_entry& new_entry(const char* name, int flags, int bodyid) {
    if (nentries >= max_lws_entries)
        fatal("err", "%s: more than %d entries", scenename, max_lws_entries);
    lws_entry& e = entries[nentries++];
    e = {};
    copy_bounded(e.name, name, sizeof e.name);
    e.flags = flags;
    e.restscale = {1, 1, 1, 1};
    e.parent = -1;
    e.target = -1;
    e.bodyid = bodyid;
    e.litidx = -1;
    if (flags & Bone) {
        // The bone table starts at 0: id 10001 is stored at index 0.
        boneentry[rd.nextboneid - first_bone_id] = nentries - 1;
        e.id = rd.nextboneid++;
    } else {
        objentry[rd.nextid] = nentries - 1;
        e.id = rd.nextid++;
        // Bones leave lastobjid alone, so a run of bones keeps finding the object it belongs to.
        rd.lastobjid = e.id;
    }
    return e;
}

// --- marker bodies

// The marker texture, shared by every marker through the texture manager. Missing
// markers' art only leaves the debug markers plain.
struct marker_tex {
    // Stays null when there is no image; marker_register then does nothing.
    uint16_t* pixels = nullptr;
    int logw = 0, logh = 0, layout = 0;
    bool shared = false; // taken from an existing texture entry
    int mid = -1;        // that entry
};

marker_tex marker_texture() {
    marker_tex t;
    mat m = {};
    // An existing texture is reused with its pixels and layout; m is only a carrier for the
    // result.
    if (tex_find(&m, "maptest.tga")) {
        t.pixels = m.pixelbase;
        t.logw = m.mlogw;
        t.logh = m.mlogh;
        t.layout = m.mhflags & mh_format_mask;
        t.shared = true;
        t.mid = m.mid;
        return t;
    }
    int w = 0, h = 0;
    uint8_t* rgb = nullptr;
    {
        // The inner block ends the directory scope as soon as the image has been read.
        dir_scope in("helperobj");
        if (file_exists("maptest.tga")) rgb = image_load("maptest.tga", &w, &h);
    }
    if (!rgb) return t;
    int tw = 0, th = 0;
    superconvert24to16(rgb, w, h, nullptr, 0, 0, sc_pow2, &t.pixels, &tw, &th, nullptr, &t.layout,
                       1);
    mem_free(rgb);
    // The size is taken from the converted image, since sc_pow2 may have changed it.
    t.logw = log2_capped(tw);
    t.logh = log2_capped(th);
    return t;
}

// Registers the marker's texture once, or counts this body as one more user of it.
void marker_register(int id, const marker_tex& t, const char* texname) {
    if (!t.pixels) return;
    mat& m = bodies[id].mats[0];
    // Fresh pixels become a texture entry under texname, which lets the next marker_texture or
    // shadow_texture find them.
    if (!t.shared) {
        tex_create(&m, texname);
        return;
    }
    m.mid = t.mid; // tex_find counted this body already
}

// Bodies are looked up by name first, so the shape is built once and shared by its entries.
int marker_body(const char* name) {
    int id = body_find(name);
    if (id >= 0) return id;
    marker_tex tex = marker_texture();
    int flags = tex.layout;
    if (!std::strcmp(name, "abuiltnull")) {
        // The counts must fit what follows: three boxes of 8 vertices and 12 faces make 24 and 36.
        body_box_begin(24, 36, tex.logw, tex.logh, tex.pixels, name, flags | USELIGHTS);
        body_box(-1, -1, -10, 1, 1, 10);
        body_box(-1, -10, -1, 1, 10, 1);
        body_box(-10, -1, -1, 10, 1, 1);
    } else if (!std::strcmp(name, "bcamera")) {
        body_box_begin(16, 24, tex.logw, tex.logh, tex.pixels, name, flags | HASTRANS | USELIGHTS);
        body_box(-3, -3, -6, 3, 3, 0);
        body_box(-3, -3, -18, 3, 9, -6);
    } else {
        // Any other name gets the light shape: one box plus four fins of 4 vertices and 4 faces,
        // so 8 + 16 = 24 and 12 + 16 = 28.
        body_box_begin(24, 28, tex.logw, tex.logh, tex.pixels, name, flags | USELIGHTS);
        body_box(-3, -3, -6, 3, 3, 0);
        // Four fins, each a quad seen from both sides.
        static constexpr float fins[4][4][3] = {
            {{-3, -3, 0}, {3, -3, 0}, {-3, -9, 6}, {3, -9, 6}},
            {{-3, 3, 0}, {3, 3, 0}, {-3, 9, 6}, {3, 9, 6}},
            {{-3, -3, 0}, {-3, 3, 0}, {-6, -3, 6}, {-6, 3, 6}},
            {{3, -3, 0}, {3, 3, 0}, {6, -3, 6}, {6, 3, 6}},
        };
        static constexpr float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int f = 0; f < 4; ++f) {
            for (int v = 0; v < 4; ++v)
                body_box_vertex(fins[f][v][0], fins[f][v][1], fins[f][v][2], uv[v][0], uv[v][1]);
            int b = 4 * f; // counted from the box base, which the box moved past
            body_box_face(b, b + 1, b + 2);
            body_box_face(b + 1, b + 3, b + 2);
            // The same two triangles with reversed winding, which makes the fin visible from
            // behind.
            body_box_face(b, b + 2, b + 1);
            body_box_face(b + 1, b + 2, b + 3);
        }
    }
    id = body_box_end();
    marker_register(id, tex, "maptest.tga");
    return id;
}

// The shadow colour in the layout the device can show with transparency.
marker_tex shadow_texture() {
    marker_tex t;
    // Logarithms of the size: 2 to the power 4 is 16 texels each way, matching the allocation
    // below.
    t.logw = t.logh = 4;
    mat m = {};
    if (tex_find(&m, "shadow circle")) {
        t.layout = m.mhflags & mh_format_mask;
        t.pixels = m.pixelbase;
        t.shared = true;
        t.mid = m.mid;
        return t;
    }
    int r = shadowred & 255, g = shadowgreen & 255, b = shadowblue & 255;
    uint16_t colour;
    if (texfmt1555) {
        t.layout = HAS1BALPHA;
        // Drops the low bits of each 8-bit channel and sets the top bit, the alpha bit, so the
        // circle's texels are opaque while the zeros around it are not.
        colour = static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    } else if (bitmode == 1) {
        t.layout = HAS565;
        // Green keeps 6 bits here and 5 in the other layouts; white gives 0xFFFF.
        colour = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    } else {
        t.layout = 0;
        colour = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    t.pixels = static_cast<uint16_t*>(mem_alloc(16 * 16 * 2));
    // Fills a disc of radius 8 around texel (8, 8). The corner at (-8, -8) gives 128, which is
    // over 64, and stays 0.
    for (int j = -8; j < 8; ++j)
        for (int i = -8; i < 8; ++i)
            t.pixels[(j + 8) * 16 + (i + 8)] = i * i + j * j <= 64 ? colour : 0;
    return t;
}

// Builds two crossed quads along the bone's z axis. A body already known by this name is returned
// as it is, whatever len says.
int shadow_body(const char* name, float len) {
    int id = body_find(name);
    if (id >= 0) return id;
    marker_tex tex = shadow_texture();
    body_box_begin(8, 8, tex.logw, tex.logh, tex.pixels, name, tex.layout);
    // The quads reach 30 % of the length past both ends: a bone of length 10 spans z from -3 to
    // 13.
    float z0 = -0.3f * len, z1 = 1.3f * len;
    static constexpr float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const float quads[2][4][3] = {
        {{-4, 0, z0}, {-4, 0, z1}, {4, 0, z0}, {4, 0, z1}},
        {{0, -4, z0}, {0, -4, z1}, {0, 4, z0}, {0, 4, z1}},
    };
    for (int q = 0; q < 2; ++q) {
        for (int v = 0; v < 4; ++v)
            body_box_vertex(quads[q][v][0], quads[q][v][1], quads[q][v][2], uv[v][0], uv[v][1]);
        int b = 4 * q;
        // Two triangles for the front and two for the back; with two quads that makes the 8 faces
        // announced above.
        body_box_face(b, b + 1, b + 2);
        body_box_face(b + 1, b + 3, b + 2);
        body_box_face(b, b + 2, b + 1);
        body_box_face(b + 1, b + 2, b + 3);
    }
    id = body_box_end();
    bool hw = scene_hooks.hw3d && scene_hooks.hw3d();
    // Set before marker_register, while the material is still being filled in; without the 3D
    // device the value is fixed at 128.
    bodies[id].mats[0].mtrans = hw ? shadowxpar : 128;
    marker_register(id, tex, "shadow circle");
    return id;
}

// --- keyword handlers

const char* need(const char* what) {
    return env_need_token(what);
}
int need_int(const char* what) {
    return env_read_int(what);
}

void read_vec3(vec& v) {
    v.x = env_read_float();
    v.y = env_read_float();
    v.z = env_read_float();
}

// Accepts both kinds of slash; a name without one is returned whole.
const char* after_dirs(const char* s) {
    const char* p = s;
    for (const char* q = s; *q; ++q)
        if (*q == '/' || *q == '\\') p = q + 1;
    return p;
}

void on_addnull() {
    const char* name = tok_rest_of_line();
    new_entry(name, Lws | Nullobj, marker_body("abuiltnull"));
    rd.mode = 2;
    // Makes the next ShowObject skip its work, as this entry already exists.
    rd.nullflag = true;
}

void on_loadobject() {
    // Only the name is kept. The body is loaded by ShowObject, which tells whether it is needed.
    copy_bounded(rd.object, after_dirs(tok_rest_of_line()), sizeof rd.object);
    rd.nullflag = false;
}

void on_showobject() {
    // Both values are read before any return, so that neither is taken for a keyword later.
    int shown = need_int("ShowObject");
    need("ShowObject");
    if (rd.nullflag) {
        rd.nullflag = false;
        return;
    }
    if (shown != 0) {
        int id;
        {
            override_scope in(rd.object);
            id = body_load(rd.object);
        }
        new_entry(rd.object, Lws, id);
    } else {
        // A hidden object loads no body but still gets an entry, because parent and target numbers
        // count it.
        new_entry(rd.object, Lws | Hidden, -1);
    }
    rd.mode = 2;
}

void on_motion() {
    // In mode 0 the block has no owner; null makes env_read_motion read it and drop the keys.
    envelope* nine = rd.mode != 0 && nentries > 0 ? last_entry().motion : nullptr;
    env_read_motion(nine, rd.firstframe, rd.lastframe);
}

// Sets all nine channels of the last entry. It has to come after the motion block, which resets
// them to env_stop. The EndBehavior inside an "(envelope)" block never gets here, as
// env_read_block consumes it.
void on_endbehavior() {
    int eb = need_int("EndBehavior");
    if ((rd.mode == 1 || rd.mode == 2) && nentries > 0)
        for (envelope& e : last_entry().motion) e.endbehavior = eb;
}

// Reads the value or envelope that goes into the node's ENV channel, for both zoom and dissolve.
// Ownership of the keys passes to the last entry, or they are freed when there is none to take
// them.
void read_env_of_last(bool dissolve, bool zoom) {
    envelope e = {};
    bool isenv = env_read_block(e, dissolve, rd.firstframe, rd.lastframe);
    // A plain value is stored as a single key, so it can be taken from there; this must happen
    // before e may be freed.
    if (zoom && !isenv) rd.zoom = e.keys[0].value;
    if (rd.mode == 0 || nentries == 0) {
        env_free(e);
        return;
    }
    lws_entry& le = last_entry();
    // A repeated keyword replaces the earlier envelope.
    env_free(le.envenv);
    le.envenv = e;
    le.hasenv = true;
}

void on_zoom() {
    read_env_of_last(false, true);
}
void on_dissolve() {
    read_env_of_last(true, false);
}

void on_showcamera() {
    need_int("ShowCamera");
    need("ShowCamera");
    new_entry("bcamera", Lws | Camera, marker_body("bcamera"));
    // A later ShowCamera overwrites this, so the last camera of the file is the one registered.
    rd.camentry = nentries - 1;
    rd.mode = 2;
}

void on_bonename() {
    const char* rest = after_dirs(tok_rest_of_line());
    char stem[tree_name_len - 6]; // room for the "b_NNN_" prefix
    copy_bounded(stem, rest, sizeof stem);
    // Cuts the file extension: the thirteenth bone, "arm.lwo", becomes "b_012_arm".
    if (char* dot = std::strrchr(stem, '.')) *dot = '\0';
    char prefix[8];
    // The remainder keeps the number at three digits, so the prefix is exactly the 6 characters
    // the stem is placed after.
    std::snprintf(prefix, sizeof prefix, "b_%03d_", rd.bonecount % 1000);
    copy_bounded(rd.bonename, prefix, sizeof rd.bonename);
    copy_bounded(rd.bonename + 6, stem, sizeof rd.bonename - 6);
    rd.bonecount++;
}

void on_bonerestpos() {
    read_vec3(rd.bonepos);
}

void on_bonerestdir() {
    vec hpb;
    read_vec3(hpb);
    // The file gives heading, pitch, bank; the node wants pitch in x and heading in y.
    rd.bonerot = {hpb.y, hpb.x, hpb.z, 0};
}

// Creates the bone's entry, so name, rest position and rest direction have to come before it and
// the bone's motion and parent after it.
void on_bonerestlen() {
    float len = env_read_float();
    // By default a bone hangs on the last entry that is not a bone; ParentObject may change that.
    int parent = rd.lastobjid > 0 ? rd.lastobjid : -1;
    lws_entry& e = new_entry(rd.bonename, Lws | Bone, shadow_body(rd.bonename, len));
    e.parent = parent;
    e.restpos = rd.bonepos;
    e.restrot = rd.bonerot;
    e.restscale = {1, 1, 1, 1};
    e.restlen = len;
    // A bone that follows something other than a bone starts a new skeleton, whose numbering
    // begins at this id.
    if (rd.mode != 1) rd.firstbone = e.id;
    rd.mode = 1;
}

void on_parent() {
    int n = need_int("ParentObject");
    if (nentries == 0) return;
    if (rd.mode == 2) last_entry().parent = n;
    // Bone parents are numbered from 1 within their skeleton: with firstbone 10004, parent 2 means
    // id 10005.
    if (rd.mode == 1) last_entry().parent = rd.firstbone + n - 1;
}

void on_target() {
    int n = need_int("TargetObject");
    if (rd.mode == 2 && nentries > 0) last_entry().target = n;
}

void on_firstframe() {
    // Blocks read from here on carry this as their start frame.
    rd.firstframe = need_int("PreviewFirstFrame");
}
void on_lastframe() {
    rd.lastframe = need_int("PreviewLastFrame");
}

void on_ambcolor() {
    vec c;
    read_vec3(c);
    // Passing ambi back in leaves the intensity unchanged.
    if (lws_lights) light_set_ambient(c.x, c.y, c.z, ambi);
}

void on_ambintensity() {
    envelope e = {};
    // Read even with lights off, to move the parser past the block.
    bool isenv = env_read_block(e, false, rd.firstframe, rd.lastframe);
    if (!lws_lights) {
        env_free(e);
        return;
    }
    if (isenv) {
        env_free(amblight.intenv);
        amblight.intenv = e;
        // The envelope needs a node to supply its frame; build_tree gives it the first entry's.
        rd.ambnext = true;
    } else {
        ambi = e.keys[0].value;
        env_free(e);
    }
}

void check_light_slot() {
    if (ndirlights < 0 || ndirlights >= max_lights)
        fatal("err", "%s: more than %d lights", scenename, max_lights);
}

void on_lightname() {
    const char* name = tok_rest_of_line();
    if (!lws_lights) {
        // Mode 0 makes the motion, end behaviour and parent that follow be dropped too, instead of
        // landing on the previous entry.
        rd.mode = 0;
        return;
    }
    check_light_slot();
    lws_entry& e = new_entry(name, Lws | Light, marker_body("blight"));
    // The slot is still open at this point; LgtIntensity closes it by raising ndirlights. Name and
    // colour therefore have to come before the intensity.
    e.litidx = ndirlights;
    rd.mode = 2;
}

void on_lightcolor() {
    vec c;
    read_vec3(c);
    if (!lws_lights) return;
    check_light_slot();
    dirlights[ndirlights].colour = {c.x, c.y, c.z, 0};
    light_slot_written(ndirlights);
}

void on_lgtintensity() {
    envelope e = {};
    bool isenv = env_read_block(e, false, rd.firstframe, rd.lastframe);
    if (!lws_lights) {
        env_free(e);
        return;
    }
    check_light_slot();
    dirlight& d = dirlights[ndirlights];
    // The slot may hold keys from an earlier use.
    env_free(d.intenv);
    if (isenv) {
        d.intenv = e;
    } else {
        d.intensity = e.keys[0].value;
        env_free(e);
        d.intenv = {};
    }
    light_slot_written(ndirlights);
    ndirlights++;
}

void on_lighttype() {
    int type = need_int("LightType");
    // Other types are merely reported; the light still acts as a directional one.
    if (lws_lights && type != 0 && nentries > 0)
        trace("BAD LIGHT '%s' should be farawaylight 0 but is %d", last_entry().name, type);
}

// A keyword must match a whole token, including case; its handler reads the arguments.
struct lws_keyword {
    const char* word;
    void (*fn)();
};

// clang-format off
//                                keyword               handler
constexpr lws_keyword lws_keywords[] = {
    {"AddNullObject",     on_addnull},
    {"LoadObject",        on_loadobject},
    {"ShowObject",        on_showobject},
    {"ObjectMotion",      on_motion},
    {"CameraMotion",      on_motion},
    {"LightMotion",       on_motion},
    {"BoneMotion",        on_motion},
    {"EndBehavior",       on_endbehavior},
    {"ZoomFactor",        on_zoom},
    {"ObjDissolve",       on_dissolve},
    {"ShowCamera",        on_showcamera},
    {"BoneName",          on_bonename},
    {"BoneRestPosition",  on_bonerestpos},
    {"BoneRestDirection", on_bonerestdir},
    {"BoneRestLength",    on_bonerestlen},
    {"ParentObject",      on_parent},
    {"TargetObject",      on_target},
    {"PreviewFirstFrame", on_firstframe},
    {"PreviewLastFrame",  on_lastframe},
    {"AmbientColor",      on_ambcolor},
    {"AmbIntensity",      on_ambintensity},
    {"LightName",         on_lightname},
    {"LightColor",        on_lightcolor},
    {"LgtIntensity",      on_lgtintensity},
    {"LightType",         on_lighttype},
};
// clang-format on

int entry_of_id(int id) {
    // Only ids already handed out are looked up, so entries of an earlier load in the tables
    // cannot be reached.
    if (id >= 1 && id < rd.nextid) return objentry[id];
    if (id >= first_bone_id && id < rd.nextboneid) return boneentry[id - first_bone_id];
    return -1;
}

// Damaged files can name parents and targets no entry has, or parent loops; both are
// refused before any node exists.
void check_links() {
    // Runs before any node or channel is allocated. The second pass over the parents relies on the
    // first, which has made sure every parent id resolves to an entry.
    int nbone = 0;
    for (int i = 0; i < nentries; ++i)
        if (entries[i].flags & Bone) nbone++;
    if (nbone > max_bones) fatal("err", "%s: more than %d bones", scenename, max_bones);
    for (int i = 0; i < nentries; ++i) {
        lws_entry& e = entries[i];
        if (e.target != -1 && entry_of_id(e.target) < 0)
            fatal("err", "%s: '%s' is aimed at entry %d, which the scene does not have", scenename,
                  e.name, e.target);
        if (e.parent == -1) continue;
        if (entry_of_id(e.parent) < 0)
            fatal("err", "%s: '%s' has parent %d, which the scene does not have", scenename, e.name,
                  e.parent);
    }
    for (int i = 0; i < nentries; ++i) {
        int depth = 0;
        // Climbs towards the top; a loop never gets there, so the depth limit is what ends it.
        for (int k = i; entries[k].parent != -1; k = entry_of_id(entries[k].parent)) {
            if (++depth > max_lws_depth)
                fatal("err", "%s: '%s' is nested too deep or in a parent loop", scenename,
                      entries[i].name);
        }
    }
}

bool has_nozbuff(const tree* t) {
    if (t->bodyid < 0 || t->bodyid >= nbodies) return false;
    const body& b = bodies[t->bodyid];
    for (int i = 0; i < b.nmat; ++i)
        if (b.mats && (b.mats[i].mhflags & HASNOZBUFF)) return true;
    return false;
}

// Works in two passes, because a parent or target may stand later in the file than the entry
// naming it: first all nodes are made, then they are linked.
tree* build_tree(const char* path) {
    check_links();
    for (int i = 0; i < nentries; ++i) nkids[i] = 0;
    int ntop = 0;
    for (int i = 0; i < nentries; ++i) {
        if (entries[i].parent == -1)
            ntop++;
        else
            nkids[entry_of_id(entries[i].parent)]++;
    }
    bool ambnext = rd.ambnext;
    for (int i = 0; i < nentries; ++i) {
        lws_entry& e = entries[i];
        // The 6 extra places leave room for children attached later.
        tree* t = tree_new(nkids[i] + 6, e.bodyid);
        e.node = t;
        if (ambnext) {
            amblight.node = t;
            ambnext = false;
        }
        t->treeflags = e.flags;
        copy_bounded(t->name, e.name, sizeof t->name);
        if (!e.hasenv) {
            // Without a zoom or dissolve the ENV channel is a constant 1.
            env_make_constant(e.envenv, 1.0f, rd.firstframe, rd.lastframe);
            e.hasenv = true;
        }
        for (int c = 0; c < 9; ++c) {
            // An entry without a motion block stands still at its neutral values over the
            // scene's frames, so its range and values are defined like any other.
            if (!e.motion[c].keys)
                env_make_constant(e.motion[c], c >= SCLX ? 1.0f : 0.0f, rd.firstframe,
                                  rd.lastframe);
        }
        for (int c = 0; c < nchannels; ++c) {
            // Each channel has room for max_seqs sequences; the scene file fills the first, and
            // the others start out empty.
            t->chan[c] = static_cast<envelope*>(mem_alloc_zeroed(max_seqs * sizeof(envelope)));
            envelope& src = c == ENV ? e.envenv : e.motion[c];
            t->chan[c][0] = src; // the node takes the keys over
            // Emptied so that clear_entries does not free keys the node now owns.
            src = {};
            env_prepare(t->chan[c][0]);
        }
        e.hasenv = false;
        t->nseq = 1;
        if (e.flags & Bone) {
            t->restpos = e.restpos;
            t->restrot = e.restrot;
            t->restscale = e.restscale;
            t->restlen = e.restlen;
        }
        t->animfn = seq_key_eval;
    }
    tree* root = tree_new(ntop + 6, -1);
    root->treeflags = Lws | Lwsroot;
    copy_bounded(root->name, path, sizeof root->name);
    for (int i = 0; i < nentries; ++i) {
        lws_entry& e = entries[i];
        tree* t = e.node;
        if (e.target != -1) t->target = entries[entry_of_id(e.target)].node;
        tree* parent = e.parent == -1 ? root : entries[entry_of_id(e.parent)].node;
        linkchildtoparent(t, parent);
        if ((e.flags & Light) && e.litidx >= 0 && e.litidx < max_lights) {
            // Links both ways: the node finds its slot by litidx, and the slot finds its node for
            // frame and direction.
            t->litidx = e.litidx;
            dirlights[e.litidx].node = t;
        }
        // Marks the object at the top of a skeleton, not the bones between; the root never counts.
        if ((e.flags & Bone) && !(parent->treeflags & Bone) && parent != root) parent->hasbones = 1;
    }
    partial_root = root;
    // Binding waits until all links exist, so the whole skeleton is in place below its object.
    for (int i = 0; i < nentries; ++i)
        if (entries[i].node->hasbones) tree_bind_bones(entries[i].node);
    partial_root = nullptr;
    if (rd.camentry >= 0) {
        tree* cam = entries[rd.camentry].node;
        cam->treeflags = entries[rd.camentry].flags;
        cam->zoom = rd.zoom;
        camera_add(cam);
    }
    // Moves children with a HASNOZBUFF material to the front. i passes over those that have one, j
    // over those that do not, and each swap fixes two places. The order within the two groups is
    // not kept.
    int i = 0, j = root->nchild - 1;
    while (i < j) {
        if (has_nozbuff(root->children[i])) {
            ++i;
        } else if (!has_nozbuff(root->children[j])) {
            --j;
        } else {
            trace("swapping %d with %d", i, j);
            tree* t = root->children[i];
            root->children[i] = root->children[j];
            root->children[j] = t;
            ++i;
            --j;
        }
    }
    // The tree belongs to the caller from here on, so the static list must not keep pointers into
    // it.
    for (int k = 0; k < nentries; ++k) entries[k].node = nullptr;
    return root;
}

tree* read_scene(const char* path) {
    scenename = path;
    // Cleanup comes before the reset, so that whatever an interrupted load left is released first.
    if (partial_root) tree_free(partial_root);
    partial_root = nullptr;
    clear_entries();
    rd = {};
    rd.mode = 0;
    rd.camentry = -1;
    rd.nextid = 1;
    rd.nextboneid = first_bone_id;
    // A token that matches no keyword is skipped alone, so the arguments of unknown keywords pass
    // through here one at a time.
    while (const char* t = tok_next()) {
        for (const lws_keyword& k : lws_keywords) {
            if (!std::strcmp(t, k.word)) {
                k.fn();
                break;
            }
        }
    }
    tok_close();
    tree* root = build_tree(path);
    // Frees the envelopes still held by entries; those moved into nodes are no longer among them.
    clear_entries();
    return root;
}

} // namespace

tree* lws_load(const char* path) {
    if (!tok_try_open(path)) fatal("Error", "%s not found (%s)", path, std::strerror(errno));
    return read_scene(path);
}

// Same path as lws_load with the text in memory; name serves for messages and as the root's name.
tree* lws_load_text(const char* name, const char* text, int size) {
    tok_open_text(name, text, size);
    return read_scene(name);
}
