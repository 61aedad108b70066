// The rink table and the loading of a rink, for the performance and for the editor's preview.
#include "game/rink/rink.h"

#include "app/paths.h"
#include "app/tunables/rink.h"
#include "engine/scene/lws.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"

// clang-format off
//     scene         folder    follow-on         fountains
constexpr rink_record rink_table[rink_count] = {
    /* 0 "Stadium Rink"  */ {"rink.lws",  "rink",  st_home,          0},
    /* 1 "Training Rink" */ {"prink.lws", "prink", st_createroutine, 0},
    /* 2 "Mall Rink"     */ {"mrink.lws", "mall",  st_home,          1},
    /* 3 "Beach Rink"    */ {"rink.lws",  "brink", st_home,          0},
    /* 4 competitions    */ {"trink.lws", "trink", st_home,          0},
};
// clang-format on

int& rink = rinknum;

namespace {

void scale_rink(tree* t) {
    t->scale = {rink_scale_x, rink_scale_y, rink_scale_z, 1.0f};
}

} // namespace

const rink_record& rink_current() {
    return rink >= 0 && rink < rink_count ? rink_table[rink] : rink_table[0];
}

void rink_load() {
    const rink_record& r = rink_current();
    screen_load(r.dir, r.scene, false);
    if (scene_root && scene_root->nchild > 0) scale_rink(scene_root->children[0]);
}

tree* rink_load_preview(tree* root) {
    const rink_record& r = rink_current();
    tree* t = nullptr;
    {
        dir_scope in(r.dir);
        const int lights = lws_lights;
        lws_lights = 1;
        t = lws_load(r.scene);
        lws_lights = lights;
    }
    linkchildtoparent(t, root);
    scale_rink(t);
    return t;
}

int rink_followon() {
    return rink_current().followon;
}
