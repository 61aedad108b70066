/*
 * Hands out texture ids from a fixed table and counts references to each. A loader would try
 * tex_find first, because tex_create does not look for an existing name; a hit overwrites the
 * caller's material with the stored copy and adds a reference, a miss leaves it alone. Each
 * successful create or find needs one tex_release, and the last one frees the pixel block. The
 * device hooks, when set, run at creation, reload and that last release.
 */
#include "engine/texture/texture.h"

#include "app/memory.h"
#include "app/messages.h"

#include <cstdio>
#include <cstring>

tex_entry textures[max_textures];
tex_statistics texstats;
texture_hooks_t texture_hooks;
int texfmt4444 = 0;
int texfmt1555 = 0;

namespace {
void copy_name(char* dst, const char* src) {
    std::snprintf(dst, tex_name_len, "%s", src ? src : "");
}
} // namespace

int tex_create(mat* m, const char* name) {
    int id = 0;
    while (id < max_textures && textures[id].refcount > 0) ++id;
    if (id == max_textures) fatal("err", "outa textures");
    tex_entry& e = textures[id];
    m->mid = id;
    copy_name(e.name, name);
    // Copied after mid is set, so a later tex_find hands out a material that already carries this
    // id.
    e.saved = *m;
    e.width = 1 << (m->mlogw & 31);
    e.height = 1 << (m->mlogh & 31);
    e.refcount = 1;
    e.device_surface = nullptr;
    e.device_texture = nullptr;
    // Two bytes per texel: mlogw 8 and mlogh 7 give 256 * 128 * 2 = 65536.
    texstats.bytes += static_cast<long long>(e.width) * e.height * 2;
    texstats.live += 1;
    if (texstats.live > texstats.livepeak) texstats.livepeak = texstats.live;
    if (texture_hooks.make) texture_hooks.make(id, e, *m);
    return id;
}

bool tex_find(mat* m, const char* name) {
    char key[tex_name_len];
    copy_name(key, name);
    for (int id = 0; id < max_textures; ++id) {
        tex_entry& e = textures[id];
        if (e.refcount > 0 && !std::strcmp(e.name, key)) {
            *m = e.saved;
            e.refcount += 1;
            return true;
        }
    }
    return false;
}

const mat* tex_saved(int id) {
    if (id < 0 || id >= max_textures) return nullptr;
    return &textures[id].saved;
}

void tex_reload(const mat* m) {
    if (!texture_hooks.refresh || m->mid < 0 || m->mid >= max_textures) return;
    tex_entry& e = textures[m->mid];
    if (e.refcount > 0) texture_hooks.refresh(m->mid, e, *m);
}

void tex_release(int id) {
    if (id < 0 || id >= max_textures || textures[id].refcount <= 0)
        fatal("err", "free too much tex, id %d", id);
    tex_entry& e = textures[id];
    trace("calling freetex with id %d, and refcount %d", id, e.refcount);
    e.refcount -= 1;
    if (e.refcount > 0) return;
    // The hook runs before the pointers are cleared, since it needs them to free the device
    // objects.
    if (texture_hooks.release) texture_hooks.release(id, e);
    e.device_surface = nullptr;
    e.device_texture = nullptr;
    mem_free(e.saved.pixelbase);
    e.saved.pixelbase = nullptr;
    e.saved.pixels = nullptr;
    texstats.bytes -= static_cast<long long>(e.width) * e.height * 2;
    texstats.live -= 1;
    if (texstats.live == 0) trace("setting texidx to 0");
}

void tex_reset_stats() {
    texstats = {};
}
