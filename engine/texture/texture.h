#pragma once
// The texture manager: one table of textures for the whole run. Materials whose texture
// comes from the same image files share one entry by name; the entry owns the pixel block
// and counts the materials that hold it. On the hardware 3D path a device texture is kept
// in step with the texels through texture_hooks; on the software path no device object exists.
#include "engine/texture/material.h"

constexpr int max_textures = 2560;
constexpr int tex_name_len = 64; // names are cut to 63 characters

struct tex_entry {
    void* device_surface; // the 3D device's surface (hardware path only)
    void* device_texture; // the interface bound for drawing
    char name[tex_name_len];
    int width;
    int height;
    int refcount; // 0: the entry is free
    mat saved;    // the creating material, taken after its mid was set
};

extern tex_entry textures[max_textures];

// Counts of the live textures and their texel memory.
struct tex_statistics {
    int live;
    int livepeak;
    long long bytes; // width * height * 2 per live texture
};
extern tex_statistics texstats;

// The device texture hooks. All null (the default) means the software path: tex_create
// still hands out ids and owns the pixels, but no device object is made. The 3D device
// installs its functions when the hardware path is in use.
//   make:    create entry.device_surface / device_texture for the entry and upload
//            m.pixels (width x height, layout by m.mhflags); report its own failures.
//   refresh: upload m.pixels (the frame in use) into the entry's device texture again.
//   release: free the entry's device texture and surface.
struct texture_hooks_t {
    void (*make)(int id, tex_entry& entry, const mat& m) = nullptr;
    void (*refresh)(int id, tex_entry& entry, const mat& m) = nullptr;
    void (*release)(int id, tex_entry& entry) = nullptr;
};
extern texture_hooks_t texture_hooks;

// Texture formats the 3D device accepts besides the display's own layout. Set by the
// display device at start-up; the pixel converters choose layouts from them.
extern int texfmt4444;
extern int texfmt1555;

int tex_create(mat* m, const char* name); // new entry for m's pixels; sets m->mid
bool tex_find(mat* m, const char* name);  // shares an existing entry of that name
const mat* tex_saved(int id);             // the creating material's copy
void tex_reload(const mat* m);            // re-upload m's texels to its device texture
void tex_release(int id);                 // drops one reference; the last frees the entry
void tex_reset_stats();
