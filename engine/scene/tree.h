#pragma once
// The scene tree: nodes with a transform, an optional body, animation channels and
// sequence playback, linked into a hierarchy that the per-frame walks turn into world
// matrices and draw calls.
#include "engine/model/body.h"
#include "engine/scene/envelope.h"
#include "engine/scene/math.h"

#include <cstdint>

// Tree flags.
enum : int {
    Bone = 0x1,
    Camera = 0x2,
    Nullobj = 0x4,
    Lws = 0x8,
    Lwsroot = 0x10,
    Light = 0x20,
    Killme = 0x40,
    Hidden = 0x80,
    Cammat = 0x100,
    MorphY = 0x200,
};

constexpr int tree_name_len = 64;

struct seqstep;
struct tree;
using tree_anim_fn = void (*)(tree* node);

struct tree {
    vec pos;
    vec rot; // degrees: x pitch, y heading, z bank
    vec scale;
    vec posvel;
    vec rotvel;
    vec scalemul;
    matrix modelview;
    matrix world;
    matrix worldrot;
    int visible;
    int clipclass;
    int treeflags;
    int bodyid;
    float zoom;
    char name[tree_name_len];
    tree_anim_fn animfn;
    vec restpos, restrot, restscale;
    float restlen;
    envelope* chan[nchannels]; // each an array of max_seqs envelopes, or null
    float fade;
    int nseq;
    int curseq;
    seqstep* prog;
    int curframe;
    int playing;
    int stepping;
    int repeat;
    int repleft;
    int roto;
    int morph;
    int button;
    int hasbones;
    const matrix** bonemats; // per vertex, the world matrix of its bone
    int litidx;
    uint32_t* vcolours; // per vertex, 0x00RRGGBB; clip_room entries before it
    int spare;
    vec* xverts; // per vertex, the pipeline's camera-space copy; clip_room entries before it
    vec* xnorms;
    uint8_t* vclip;
    uint8_t* fclip;
    int maxchildren;
    tree* parent;
    tree* target;
    int nchild;
    tree** children; // maxchildren entries, stored right after the record
};

// Globals shared with the scene reader, cameras, lights and the geometry pipeline.
extern tree* scene_root; // the current scene root
extern tree* curtree;    // the node being drawn
extern int incamspace;   // set while a Cammat subtree is drawn

tree* tree_new(int capacity, int bodyid);
void linkchildtoparent(tree* child, tree* parent);
void tree_unlink(tree* child);
void tree_kill(tree* node);
void tree_sweep(tree* root);
void tree_free(tree* node);
tree* tree_dup(tree* node);
tree* tree_dup_detached(tree* node);
tree* tree_find(tree* node, const char* name);
tree* tree_find_root(const char* name);
tree* tree_find_body(const char* name);
mat* tree_mat(tree* node, const char* surface);
void mat_texture_info(const mat* m, int* width, int* height, int* id, uint16_t** pixelbase);
vec tree_world_point(tree* node, const vec& point);
int tree_hit_rect(int x, int y, tree* node);
// The screen rectangle of the node's body box as its modelview projects it; false when no
// corner lies in front of the camera.
bool tree_screen_rect(tree* node, int* x0, int* y0, int* x1, int* y1);
void tree_bind_bones(tree* node);
void tree_transform_pass();
void tree_draw_pass();
void tree_animate(tree* node);

// The local transform T(pos) R(rot) S(scale) of a node.
void tree_local_matrix(const tree* node, matrix& out);

// Level of detail from config/lod.txt.
void lod_load();
void lod_apply(tree* node);
void lod_free();

// The bone table filled by tree_bind_bones.
constexpr int max_bones = 512;
struct bone {
    vec start, end;
    matrix rest, restinv;
    tree* node;
    int nverts;
    int nchild;
};
extern bone bones[max_bones];
extern int nbones;
