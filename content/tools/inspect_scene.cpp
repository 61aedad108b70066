// rinkdata inspect FILE.lws [--frame F]: the scene tree as the game's reader builds it, one
// line per node, depth first; with --frame every node's keys evaluated at that frame.
#include "content/tools/inspect_scene.h"

#include "engine/model/body.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"

#include <cstdio>

namespace {

void print_node(tree* t, int depth, const inspect_options& opt) {
    const char* bname = t->bodyid >= 0 && t->bodyid < nbodies ? bodies[t->bodyid].name : "-";
    int a = 0, b = 0;
    if (t->nseq > 0 && t->chan[POSX]) {
        const envelope& e = t->chan[POSX][t->curseq < t->nseq ? t->curseq : 0];
        a = e.startframe;
        b = e.endframe;
    }
    std::printf("node %d %s flags 0x%x body %s nseq %d range %d %d", depth, t->name, t->treeflags,
                bname, t->nseq, a, b);
    if (opt.has_frame) {
        if (t->nseq > 0 && t->animfn) {
            t->curframe = static_cast<int>(opt.frame);
            t->playing = t->stepping = 0;
            t->animfn(t);
        }
        float env = (t->treeflags & Camera) ? t->zoom : t->fade;
        std::printf(" at %.4f pos %.4f %.4f %.4f rot %.4f %.4f %.4f scale %.4f %.4f %.4f env %.4f",
                    opt.frame, t->pos.x, t->pos.y, t->pos.z, t->rot.x, t->rot.y, t->rot.z,
                    t->scale.x, t->scale.y, t->scale.z, env);
    }
    std::printf("\n");
    for (int i = 0; i < t->nchild; ++i) print_node(t->children[i], depth + 1, opt);
}

} // namespace

int inspect_lws(const char* filename, const inspect_options& opt) {
    tree* root = lws_load(filename);
    print_node(root, 0, opt);
    tree_free(root);
    return 0;
}
