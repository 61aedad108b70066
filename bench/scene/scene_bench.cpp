// Envelope evaluation, the per-frame animation tick and transform walk of a skater tree,
// merging move scenes, and binding a large body to a skeleton.
#include "app/memory.h"
#include "content/writers/lws_writer.h"
#include "engine/model/body.h"
#include "engine/scene/envelope.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keep this a multiple of six, since move_text builds whole chains of six bones: 60 gives ten
// chains.
constexpr int skater_bones = 60;
constexpr int move_scenes = 64;

// A skin of about n vertices spread along +z, the way the skater's bones run.
int skin_body(const char* name, int boxes) {
    // A body already loaded under this name is returned as it is and boxes is ignored. The
    // benchmarks ask for different sizes under one name, which is why each ends with
    // body_free_above_mark().
    int id = body_find(name);
    if (id >= 0) return id;
    // Each box takes 8 vertices and 12 triangles, so 200 boxes make 1,600 vertices and 625 make
    // 5,000.
    body_box_begin(8 * boxes, 12 * boxes, 0, 0, nullptr, name, 0);
    for (int i = 0; i < boxes; ++i) {
        // 7 and 97 have no common factor, so an (x, z) pair first repeats after 679 boxes, more
        // than the benchmarks here use.
        float x = static_cast<float>(i % 7) - 3, z = static_cast<float>(i % 97);
        body_box(x, -1, z, x + 1, 1, z + 1.5f);
    }
    return body_box_end();
}

// A move scene: loconull, the skin and a skeleton of 60 bones in chains of 6, each bone
// keyed every 10 frames with its own variant.
std::string move_text(int variant) {
    lws_scene s;
    s.lastframe = 60;
    lws_item loco;
    loco.kind = lws_kind::null;
    loco.name = "loconull";
    for (int f = 0; f <= 60; f += 20)
        loco.keys.push_back(lws_key_at(f, 0, 0, f * 1.5f, f + variant));
    s.items.push_back(loco);
    lws_item skin;
    skin.name = "skater2.lwo";
    skin.parent = 1;
    skin.keys.push_back(lws_key_at(0, 0, 0, 0));
    s.items.push_back(skin);
    for (int b = 0; b < skater_bones; ++b) {
        lws_item bone;
        bone.kind = lws_kind::bone;
        bone.name = "bone" + std::to_string(b);
        bone.restlen = 15;
        // Rest positions are relative to the parent. Only the first bone of a chain has an x
        // offset, from -10 to 8 in steps of 2; the others sit 15 along z, equal to restlen, so a
        // chain joins end to end.
        bone.restpos[2] = b % 6 ? 15.0f : 0.0f;
        bone.restpos[0] = b % 6 ? 0.0f : static_cast<float>(b / 6) * 2 - 10;
        // Parents are numbered from 1, so b names the bone before this one: bone7 has parent 7,
        // which is bone6. A chain's first bone gets 0, no parent bone.
        bone.parent = b % 6 ? b : 0; // chains of six
        for (int f = 0; f <= 60; f += 10)
            bone.keys.push_back(
                lws_key_at(f, 0, 0, bone.restpos[2], (f + b + variant) % 40, f % 30, 0));
        s.items.push_back(bone);
    }
    return lws_write(s);
}

// The caller owns the tree. Callers run skin_body first, under the same name that the scene text
// gives its skin.
tree* load_move(int variant) {
    std::string text = move_text(variant);
    return lws_load_text("move.lws", text.data(), static_cast<int>(text.size()));
}

void BM_env_eval(benchmark::State& state) {
    envelope e = {};
    e.nkeys = static_cast<int>(state.range(0));
    e.keys = static_cast<key*>(mem_alloc_zeroed(e.nkeys * static_cast<int>(sizeof(key))));
    for (int i = 0; i < e.nkeys; ++i) {
        e.keys[i].frame = i * 10;
        e.keys[i].value = static_cast<float>((i * 37) % 11);
    }
    e.endbehavior = env_repeat;
    // Runs once the keys and the end behaviour are set. lastframe is read only afterwards, as
    // nothing in this function fills it in.
    env_prepare(e);
    int last = e.lastframe;
    float sum = 0;
    for (auto _ : state) {
        for (int f = 0; f <= last; ++f) sum += env_eval(e, f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (last + 1));
    env_free(e);
}
BENCHMARK(BM_env_eval)->Arg(2)->Arg(8)->Arg(32);

void BM_animate_and_transform_skater(benchmark::State& state) {
    skin_body("skater2.lwo", 200);
    tree* root = load_move(0);
    for (int i = 1; i < move_scenes; ++i) {
        tree* m = load_move(i);
        // The source comes first and the destination second. The source is freed straight after,
        // so root must not depend on its memory.
        mergekeys(m, root);
        tree_free(m);
    }
    // The extra element stays zeroed behind the last step. prog is kept in scope until the tree
    // has been freed.
    std::vector<seqstep> prog(move_scenes + 1);
    for (int i = 0; i < move_scenes; ++i) prog[i] = {i, 1, nullptr, {}, 0, 0, 0};
    prog[move_scenes - 1].repeat = 0; // the last one loops, so every tick does full work
    seq_set_program(root, prog.data());
    seq_set_morph(root, 10);
    seq_start(root);
    // The two timed calls take no tree and work through this global. It is cleared before
    // tree_free so that it never points at freed memory.
    scene_root = root;
    for (auto _ : state) {
        scene_animate();
        tree_transform_pass();
        benchmark::DoNotOptimize(root->children[0]->world.m[3]);
    }
    scene_root = nullptr;
    tree_free(root);
    lights_release();
    body_free_above_mark();
}
BENCHMARK(BM_animate_and_transform_skater)->Unit(benchmark::kMicrosecond);

void BM_mergekeys_64_moves(benchmark::State& state) {
    skin_body("skater2.lwo", 200);
    std::vector<std::string> texts;
    for (int i = 0; i < move_scenes; ++i) texts.push_back(move_text(i));
    for (auto _ : state) {
        // Merging changes trees[0], so each iteration needs freshly parsed trees. Parsing and
        // freeing are paused, which leaves 63 merges in the measured time.
        state.PauseTiming();
        std::vector<tree*> trees;
        for (const std::string& t : texts)
            trees.push_back(lws_load_text("move.lws", t.data(), static_cast<int>(t.size())));
        state.ResumeTiming();
        for (int i = 1; i < move_scenes; ++i) mergekeys(trees[i], trees[0]);
        state.PauseTiming();
        for (tree* t : trees) tree_free(t);
        state.ResumeTiming();
    }
    lights_release();
    body_free_above_mark();
}
BENCHMARK(BM_mergekeys_64_moves)->Unit(benchmark::kMillisecond);

void BM_bind_bones_5000_vertices(benchmark::State& state) {
    int id = skin_body("skater2.lwo", 625); // 5,000 vertices
    body& b = bodies[id];
    // The copy has to be taken before load_move, whose bind already alters the vertices.
    std::vector<vec> original(b.verts[0], b.verts[0] + b.nvert);
    tree* root = load_move(0); // binds once; each iteration binds from scratch again
    // The first child of the root is loconull, and the skin is its first child because move_text
    // gives it parent 1.
    tree* skin = root->children[0]->children[0];
    for (auto _ : state) {
        state.PauseTiming();
        // Undoes the previous bind: vertices, flag and the per-bone allocation all go back to the
        // unbound state. Without this, each round would start from the last one's result.
        std::memcpy(b.verts[0], original.data(), original.size() * sizeof(vec));
        b.deformed = 0;
        mem_free(b.bonenchild);
        b.bonenchild = nullptr;
        state.ResumeTiming();
        tree_bind_bones(skin);
    }
    // b refers into bodies, so nvert is read before the body is released below.
    state.SetItemsProcessed(state.iterations() * b.nvert);
    tree_free(root);
    lights_release();
    body_free_above_mark();
}
BENCHMARK(BM_bind_bones_5000_vertices)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
