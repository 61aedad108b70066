#include "content/stock/crroutine/wheel_pictures.h"

#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/skater.h"
#include "content/stock/common/studio.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The picture's backdrop while drawing: a colour no costume uses, replaced afterwards.
constexpr int key_r = 0, key_g = 248, key_b = 0;
// Her middle is this far above loconull; the camera stands this far from it, a little to
// her right and above her.
constexpr float middle_height = 33;
constexpr float view_distance = 135;
constexpr float view_side = 0.45f, view_up = 0.22f;
// How much a frame's height in the air counts against the spread of her limbs.
constexpr float lift_weight = 1.5f;

void pose_at(tree* skater, int frame) {
    studio_pose_at(skater, frame);
    tree_animate(skater);
    tree_transform_pass();
}

void bones_of(tree* t, std::vector<tree*>& out) {
    if (t->treeflags & Bone) out.push_back(t);
    for (int i = 0; i < t->nchild; ++i) bones_of(t->children[i], out);
}

// The bones' places in her own frame (the body's axes, origin at the body), so that travel
// and spin do not count, plus her height above loconull.
struct pose_print {
    std::vector<vec> bones;
    float lift = 0;
};

pose_print print_of(const tree* body, const tree* loco, const std::vector<tree*>& bones) {
    pose_print p;
    const float* m = body->world.m;
    for (const tree* b : bones) {
        float dx = b->world.m[3] - m[3], dy = b->world.m[7] - m[7], dz = b->world.m[11] - m[11];
        p.bones.push_back({dx * m[0] + dy * m[4] + dz * m[8], dx * m[1] + dy * m[5] + dz * m[9],
                           dx * m[2] + dy * m[6] + dz * m[10], 1});
    }
    p.lift = m[7] - loco->world.m[7];
    return p;
}

float distance(const pose_print& a, const pose_print& b) {
    float d = 0;
    for (size_t i = 0; i < a.bones.size() && i < b.bones.size(); ++i)
        d += std::sqrt((a.bones[i].x - b.bones[i].x) * (a.bones[i].x - b.bones[i].x) +
                       (a.bones[i].y - b.bones[i].y) * (a.bones[i].y - b.bones[i].y) +
                       (a.bones[i].z - b.bones[i].z) * (a.bones[i].z - b.bones[i].z));
    return d + lift_weight * std::fabs(b.lift - a.lift) * static_cast<float>(a.bones.size());
}

// The frame that shows the move: the pose furthest from the common glide, counting her
// height in the air: the top of a jump, the held position of a spin or spiral, an opening's
// or a final pose.
int telling_frame(tree* skater, tree* body, tree* loco, const pose_print& glide) {
    int start = 0, end = 0;
    seq_getstendframes(skater, &start, &end);
    std::vector<tree*> bones;
    bones_of(skater, bones);
    int best = start;
    float best_d = -1;
    for (int f = start; f <= end; ++f) {
        pose_at(skater, f);
        float d = distance(glide, print_of(body, loco, bones));
        if (d > best_d + 1e-3f) best_d = d, best = f;
    }
    return best;
}

// The scene's nodes the pictures use.
struct skater_nodes {
    tree* skater = nullptr;
    tree* loco = nullptr;
    tree* body = nullptr;
};

skater_nodes load_skater(const std::string& scene) {
    skater_nodes n;
    if (scene.empty()) return n;
    n.skater = lws_load(scene.c_str());
    if (!n.skater) return n;
    linkchildtoparent(n.skater, scene_root);
    n.loco = n.skater->nchild > 0 ? n.skater->children[0] : nullptr;
    n.body = tree_find(n.skater, "skater2.lwo");
    if (n.loco) n.loco->scalemul = {skaterscale, skaterscale, skaterscale, 1};
    return n;
}

void free_skater(skater_nodes& n) {
    if (!n.skater) return;
    tree_unlink(n.skater);
    tree_free(n.skater);
    n = {};
}

// Most moves start in the common glide: of the scenes' first poses, the one nearest to all
// the others is it.
pose_print glide_pose(const std::vector<std::string>& scenes) {
    std::vector<pose_print> firsts;
    for (const std::string& scene : scenes) {
        skater_nodes n = load_skater(scene);
        if (n.loco && n.body && n.loco->nseq > 0) {
            int start = 0, end = 0;
            seq_getstendframes(n.skater, &start, &end);
            std::vector<tree*> bones;
            bones_of(n.skater, bones);
            pose_at(n.skater, start);
            firsts.push_back(print_of(n.body, n.loco, bones));
        }
        free_skater(n);
    }
    size_t best = 0;
    float best_sum = -1;
    for (size_t i = 0; i < firsts.size(); ++i) {
        float sum = 0;
        for (const pose_print& other : firsts) sum += distance(firsts[i], other);
        if (best_sum < 0 || sum < best_sum) best_sum = sum, best = i;
    }
    return firsts.empty() ? pose_print{} : firsts[best];
}

void unpack(std::uint16_t p, unsigned char* rgb) {
    if (bitmode == 1) {
        rgb[0] = static_cast<unsigned char>(((p >> 11) & 31) * 255 / 31);
        rgb[1] = static_cast<unsigned char>(((p >> 5) & 63) * 255 / 63);
    } else {
        rgb[0] = static_cast<unsigned char>(((p >> 10) & 31) * 255 / 31);
        rgb[1] = static_cast<unsigned char>(((p >> 5) & 31) * 255 / 31);
    }
    rgb[2] = static_cast<unsigned char>((p & 31) * 255 / 31);
}

} // namespace

std::vector<move_picture> render_move_pictures(const std::string& outdir,
                                               const std::vector<std::string>& scenes, int width,
                                               int height) {
    std::vector<move_picture> out(scenes.size());
    std::error_code ec;
    const std::string root = fs::absolute(outdir, ec).string();
    data_root_set(root.c_str());
    dir_set("config");
    override_load();
    dir_set("routine");

    tunables_reset();
    if (!studio_open(width, height)) {
        std::fprintf(stderr, "rinkdata: no software display for the wheel pictures\n");
        return out;
    }
    camaspect = static_cast<float>(width) / static_cast<float>(height) * 0.75f;
    doshadows = 0;
    bgcolor[0] = key_r, bgcolor[1] = key_g, bgcolor[2] = key_b;
    const std::uint16_t key = pack_rgb(key_r, key_g, key_b);

    scene_root = tree_new(8, -1);
    std::snprintf(scene_root->name, sizeof scene_root->name, "wheel pictures");
    tree* cam = studio_camera(scene_root, {0.5f, 0.85f, 0.3f, -0.7f, 0.65f});

    const pose_print glide = glide_pose(scenes);
    for (size_t i = 0; i < scenes.size(); ++i) {
        skater_nodes n = load_skater(scenes[i]);
        if (n.loco && n.body && n.loco->nseq > 0) {
            tree* loco = n.loco;
            move_picture& pic = out[i];
            pic.frame = telling_frame(n.skater, n.body, loco, glide);
            pose_at(n.skater, pic.frame);
            // Seen from her front and a little to her right, whichever way she faces; her
            // front is the body's -z. The view rises by a quarter of her height in the air, so a
            // jump shows above the ice.
            const float* m = n.body->world.m;
            float fx = -m[2], fz = -m[10];
            float len = std::sqrt(fx * fx + fz * fz);
            if (len < 1e-4f) fx = 0, fz = -1, len = 1;
            fx /= len, fz /= len;
            float rx = -fz, rz = fx; // her right, seen from the front
            float lift = m[7] - loco->world.m[7];
            vec at = {loco->world.m[3], loco->world.m[7] + middle_height + lift / 4,
                      loco->world.m[11], 1};
            float dx = fx + view_side * rx, dz = fz + view_side * rz;
            float dl = std::sqrt(dx * dx + dz * dz + view_up * view_up);
            cam->pos = {at.x + dx / dl * view_distance, at.y + view_up / dl * view_distance,
                        at.z + dz / dl * view_distance, 0};
            aim_angles(cam->pos, at, cam->rot);
            display_beginframe();
            camera_update();
            tree_transform_pass();
            lights_prepare();
            lights_colour_vertices();
            scene_draw();
            pic.width = width, pic.height = height;
            pic.rgb.resize(static_cast<size_t>(width) * height * 3);
            pic.inked.resize(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    std::uint16_t p = backbuf[y * src16pitch + x];
                    size_t at_px = static_cast<size_t>(y) * width + x;
                    pic.inked[at_px] = p != key;
                    unpack(p, &pic.rgb[at_px * 3]);
                }
        }
        free_skater(n);
    }
    studio_close();
    tunables_reset();
    dir_set("");
    return out;
}
