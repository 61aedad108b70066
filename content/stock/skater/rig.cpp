/*
 * Turns one table of bone endpoints into parent-relative rest data, and writes that data, with
 * pose turns added, as scene items. The table and the rest data share one bone order, and a pose's
 * turns are matched to them by index. Parents must stand before their children, because both
 * rest_data and skater_aimed_pose walk forward and read the parent's finished matrix. A pose holds
 * differences from rest, so the key writers add rest heading and pitch back. skater_branch builds
 * single-frame keys and hands them to skater_branch_keyed, which appends the whole hierarchy.
 */
#include "content/stock/skater/rig.h"

#include "engine/scene/math.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// Heading about y, then pitch about x, then bank about z: the engine's own composition.
matrix from_angles(float h, float p, float b) {
    matrix m;
    // The vector takes pitch first, then heading, then bank, unlike this function's own parameter
    // order.
    matrix_from_angles({p * deg_to_rad, h * deg_to_rad, b * deg_to_rad, 0}, m);
    return m;
}

// r^T v: v in r's frame (the rotation only).
void untransform(const matrix& r, const float v[3], float out[3]) {
    // A pure rotation is undone by its transpose, so no general inverse is needed.
    matrix t = r;
    matrix_transpose3(t);
    t.m[3] = t.m[7] = t.m[11] = 0;
    vec o;
    matrix_transform(t, {v[0], v[1], v[2], 1}, o);
    out[0] = o.x;
    out[1] = o.y;
    out[2] = o.z;
}

// Works down the hierarchy, expressing each bone's start and direction in its parent's rotated
// frame. The matrices carry rotation only; positions come from differences between start points.
// The hips, for example, point straight up for 3.6 units, giving heading 0, pitch -90 and length
// 3.6; the spine starts 3.6 above them, which in the hips' frame becomes (0, 0, 3.6), along the
// bone.
std::vector<rig_rest> rest_data() {
    const std::vector<rig_bone>& b = skater_bones();
    std::vector<rig_rest> r(b.size());
    std::vector<matrix> world(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        matrix parent = matrix_identity;
        float origin[3] = {0, 0, 0};
        // Parent numbers count from 1 and 0 means no parent, hence the -1 on lookups; a root bone
        // is measured from the origin with no rotation.
        if (b[i].parent) {
            parent = world[b[i].parent - 1];
            for (int k = 0; k < 3; ++k) origin[k] = b[b[i].parent - 1].start[k];
        }
        float rel[3], dir[3];
        for (int k = 0; k < 3; ++k) {
            rel[k] = b[i].start[k] - origin[k];
            dir[k] = b[i].end[k] - b[i].start[k];
        }
        untransform(parent, rel, r[i].pos);
        float ldir[3];
        untransform(parent, dir, ldir);
        // The length divides below, so a table row must not have equal start and end.
        float len = std::sqrt(ldir[0] * ldir[0] + ldir[1] * ldir[1] + ldir[2] * ldir[2]);
        r[i].len = len;
        // direction = (sin h cos p, -sin p, cos h cos p)
        r[i].p = std::asin(-ldir[1] / len) / deg_to_rad;
        r[i].h = std::atan2(ldir[0], ldir[2]) / deg_to_rad;
        // Round to what the file keeps so every scene writes identical rest data.
        for (float* f : {&r[i].pos[0], &r[i].pos[1], &r[i].pos[2], &r[i].h, &r[i].p, &r[i].len})
            *f = std::round(*f * 10000.0f) / 10000.0f;
        // Built from the rounded angles, so children are solved against the same parent frame that
        // the written numbers describe and rounding errors do not pile up down a limb.
        matrix_mul(parent, from_angles(r[i].h, r[i].p, 0), world[i]);
    }
    return r;
}

} // namespace

// Gives each bone one key per pose key. A pose with fewer turns than bones leaves the remaining
// bones at rest.
std::vector<lws_item> skater_bone_items(const std::vector<skater_pose_key>& keys) {
    const std::vector<rig_bone>& bones = skater_bones();
    const auto rest = rest_data();
    std::vector<lws_item> out;
    for (size_t i = 0; i < bones.size(); ++i) {
        lws_item b;
        b.kind = lws_kind::bone;
        b.name = bones[i].name;
        b.parent = bones[i].parent;
        for (int k = 0; k < 3; ++k) b.restpos[k] = rest[i].pos[k];
        b.restdir[0] = rest[i].h;
        b.restdir[1] = rest[i].p;
        b.restdir[2] = 0;
        b.restlen = rest[i].len;
        for (const skater_pose_key& key : keys) {
            float dh = 0, dp = 0, db = 0;
            if (i < key.pose.bone_turns.size()) {
                dh = key.pose.bone_turns[i][0];
                dp = key.pose.bone_turns[i][1];
                db = key.pose.bone_turns[i][2];
            }
            // Keys are absolute, so the turn is added to rest; rest bank is 0, so db stands alone.
            // The position repeats the rest offset, keeping the joint attached to its parent.
            b.keys.push_back(lws_key_at(key.frame, rest[i].pos[0], rest[i].pos[1], rest[i].pos[2],
                                        rest[i].h + dh, rest[i].p + dp, db));
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Solves the turns that point chosen bones along given directions, stated in the space the hips
// hang in. A bone without an aim keeps its base turn and so follows its parent. The length of an
// aim does not matter, but it must not be zero.
skater_pose skater_aimed_pose(const skater_pose& base, const std::vector<bone_aim>& aims) {
    const std::vector<rig_bone>& bones = skater_bones();
    const auto rest = rest_data();
    skater_pose p = base;
    p.bone_turns.resize(bones.size(), {0, 0, 0});
    std::vector<matrix> world(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const matrix parent = bones[i].parent ? world[bones[i].parent - 1] : matrix_identity;
        for (const bone_aim& a : aims) {
            // A name that matches no bone has no effect; when two aims name the same bone, the
            // later one wins.
            if (std::string(a.bone) != bones[i].name) continue;
            float l[3];
            // The parent matrix already includes the parent's own aim, so a forearm reaches its
            // direction however the upper arm was turned.
            untransform(parent, a.dir, l);
            const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
            const float pitch = std::asin(-l[1] / len) / deg_to_rad;
            const float heading = std::atan2(l[0], l[2]) / deg_to_rad;
            p.bone_turns[i] = {heading - rest[i].h, pitch - rest[i].p, a.bank};
        }
        const std::array<float, 3>& t = p.bone_turns[i];
        matrix_mul(parent, from_angles(rest[i].h + t[0], rest[i].p + t[1], t[2]), world[i]);
    }
    return p;
}

// She stands 45 units tall with her blades on y = 0, facing -z; her left is +x. The arms
// hang a little away from the body so every vertex finds its own limb's bone.
const std::vector<rig_bone>& skater_bones() {
    // Row order is a contract: rig_index, pose turns and the parent column all count on it, so
    // inserting a row means renumbering the parents after it.
    static const std::vector<rig_bone> bones = {
        // name            parent  start                 end
        {"hips", 0, {0, 23.6f, 0}, {0, 27.2f, 0}},
        {"spine", 1, {0, 27.2f, 0}, {0, 32.4f, 0.1f}},
        {"chest", 2, {0, 32.4f, 0.1f}, {0, 37.4f, 0.2f}},
        {"neck", 3, {0, 37.4f, 0.2f}, {0, 39.6f, 0.1f}},
        {"head", 4, {0, 39.6f, 0.1f}, {0, 44.6f, 0}},
        {"leftarm", 3, {4.3f, 36.0f, 0.3f}, {6.8f, 29.8f, 0.4f}},
        {"leftforearm", 6, {6.8f, 29.8f, 0.4f}, {8.6f, 24.6f, -0.4f}},
        {"lefthand", 7, {8.6f, 24.6f, -0.4f}, {9.3f, 21.9f, -0.8f}},
        {"rightarm", 3, {-4.3f, 36.0f, 0.3f}, {-6.8f, 29.8f, 0.4f}},
        {"rightforearm", 9, {-6.8f, 29.8f, 0.4f}, {-8.6f, 24.6f, -0.4f}},
        {"righthand", 10, {-8.6f, 24.6f, -0.4f}, {-9.3f, 21.9f, -0.8f}},
        {"leftthigh", 1, {2.1f, 23.0f, 0}, {2.4f, 13.2f, -0.2f}},
        {"leftshin", 12, {2.4f, 13.2f, -0.2f}, {2.6f, 3.6f, 0.3f}},
        {"leftfoot", 13, {2.6f, 3.6f, 0.3f}, {2.6f, 1.9f, -2.6f}},
        {"Left Blade", 14, {2.6f, 0.0f, -0.4f}, {2.6f, 0.0f, -3.4f}},
        {"rightthigh", 1, {-2.1f, 23.0f, 0}, {-2.4f, 13.2f, -0.2f}},
        {"rightshin", 16, {-2.4f, 13.2f, -0.2f}, {-2.6f, 3.6f, 0.3f}},
        {"rightfoot", 17, {-2.6f, 3.6f, 0.3f}, {-2.6f, 1.9f, -2.6f}},
        {"Right Blade", 18, {-2.6f, 0.0f, -0.4f}, {-2.6f, 0.0f, -3.4f}},
    };
    return bones;
}

const std::vector<rig_rest>& skater_rest() {
    // Computed once on first use; callers share this one copy.
    static const std::vector<rig_rest> rest = rest_data();
    return rest;
}

skater_pose skater_standing_pose() {
    const std::vector<rig_bone>& bones = skater_bones();
    skater_pose p;
    p.bone_turns.assign(bones.size(), {0, 0, 0});
    for (size_t i = 0; i < bones.size(); ++i) {
        std::string n = bones[i].name;
        // Bank applies about the bone's own length, so this turns the upright head to the side by
        // 12 degrees without tilting it.
        if (n == "head") p.bone_turns[i] = {0, 0, 12};
        if (n == "leftforearm" || n == "rightforearm") p.bone_turns[i] = {0, 14, 0};
    }
    return p;
}

void skater_branch(lws_scene& s, int first_index, const std::vector<lws_motion_key>& loco,
                   const skater_pose& pose) {
    auto still = [](float x, float y, float z, float h = 0, float p = 0, float b = 0) {
        return std::vector<lws_motion_key>{lws_key_at(0, x, y, z, h, p, b)};
    };
    branch_keys k;
    // Without travel keys she stays at the origin.
    k.loco = loco.empty() ? still(0, 0, 0) : loco;
    k.pitch = k.heading = k.body = k.skirt = still(0, 0, 0);
    const std::vector<rig_rest>& rest = skater_rest();
    for (size_t i = 0; i < rest.size(); ++i) {
        float dh = 0, dp = 0, db = 0;
        if (i < pose.bone_turns.size()) {
            dh = pose.bone_turns[i][0];
            dp = pose.bone_turns[i][1];
            db = pose.bone_turns[i][2];
        }
        k.bones.push_back(still(rest[i].pos[0], rest[i].pos[1], rest[i].pos[2], rest[i].h + dh,
                                rest[i].p + dp, db));
    }
    skater_branch_keyed(s, first_index, k);
}

// Appends the nulls, the body with its bones, then the skirt. first_index must be the number
// loconull receives in the scene, since the other parents are counted from it: with 1, the nulls
// are 1, 2 and 3, and body and skirt both hang from 3.
void skater_branch_keyed(lws_scene& s, int first_index, const branch_keys& keys) {
    auto entry = [&](lws_kind kind, const char* name, int parent,
                     const std::vector<lws_motion_key>& k) {
        lws_item it;
        it.kind = kind;
        it.name = name;
        it.parent = parent;
        it.keys = k.empty() ? std::vector<lws_motion_key>{lws_key_at(0, 0, 0, 0)} : k;
        s.items.push_back(it);
    };
    entry(lws_kind::null, "loconull", 0, keys.loco);
    entry(lws_kind::null, "pitch null", first_index, keys.pitch);
    entry(lws_kind::null, "bodheadingnull", first_index + 1, keys.heading);
    entry(lws_kind::object, "skater2.lwo", first_index + 2, keys.body);

    const std::vector<rig_bone>& bones = skater_bones();
    const std::vector<rig_rest>& rest = skater_rest();
    for (size_t i = 0; i < bones.size(); ++i) {
        lws_item b;
        b.kind = lws_kind::bone;
        b.name = bones[i].name;
        // Bone parents count within the skeleton itself, so first_index is not added.
        b.parent = bones[i].parent;
        for (int k = 0; k < 3; ++k) b.restpos[k] = rest[i].pos[k];
        b.restdir[0] = rest[i].h;
        b.restdir[1] = rest[i].p;
        b.restdir[2] = 0;
        b.restlen = rest[i].len;
        // A bone without keys falls back to its rest key, not to zeros, which would drop it onto
        // its parent's start.
        if (i < keys.bones.size() && !keys.bones[i].empty())
            b.keys = keys.bones[i];
        else
            b.keys = {lws_key_at(0, rest[i].pos[0], rest[i].pos[1], rest[i].pos[2], rest[i].h,
                                 rest[i].p, 0)};
        s.items.push_back(b);
    }

    entry(lws_kind::object, "skirt.lwo", first_index + 2, keys.skirt);
}
