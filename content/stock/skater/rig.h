#pragma once
// The skater's rig, shared by every scene that shows her: the nulls loconull, pitch null and
// bodheadingnull, the body skater2.lwo with its bones, and skirt.lwo. Every such scene must
// carry this branch exactly (same entries, same bones, same rest data), so it is built in
// one place. The meshes of skater2.lwo ... skater5.lwo are modelled in the rest pose below.
#include "content/writers/lws_writer.h"

#include <array>
#include <vector>

struct rig_bone {
    const char* name;
    int parent;     // 1-based index into skater_bones, 0 for a bone under the body
    float start[3]; // object space, rest pose: she stands on y = 0 facing -z
    float end[3];
};

const std::vector<rig_bone>& skater_bones();

// Number of non-bone entries skater_branch adds (the ParentObject numbering counts them).
constexpr int skater_branch_entries = 5;

// A bone's rest data as every scene writes it (rounded to what the file keeps): position in
// the parent bone's frame (object space for the first bone), heading and pitch of its
// direction (degrees, bank 0) and length.
struct rig_rest {
    float pos[3];
    float h, p;
    float len;
};
const std::vector<rig_rest>& skater_rest();

// Keys of every node of the branch, in entry order (a node without keys stays at the origin).
struct branch_keys {
    std::vector<lws_motion_key> loco, pitch, heading, body, skirt;
    std::vector<std::vector<lws_motion_key>> bones; // skater_bones order
};

// A pose: per bone a heading, pitch and bank offset (degrees) on top of the rest direction,
// in skater_bones order; empty means the rest pose.
struct skater_pose {
    std::vector<std::array<float, 3>> bone_turns;
};

// The pose the menus and the standing move show: the rest pose with her head lifted and
// turned a little and the elbows softened.
skater_pose skater_standing_pose();

// A bone pointed along a direction of the skater's own space (x her left, y up, -z ahead),
// with a bank about its own length (degrees).
struct bone_aim {
    const char* bone;
    float dir[3];
    float bank;
};
// The base pose with the aimed bones turned to point where asked, each bone's parent standing
// as the pose leaves it (parents come first in skater_bones).
skater_pose skater_aimed_pose(const skater_pose& base, const std::vector<bone_aim>& aims);

// A pose held from a frame on: keyed bone motion.
struct skater_pose_key {
    int frame;
    skater_pose pose;
};

// The rig's bones as scene entries, each with the rest data every scene shares and a key
// per given pose (none: no motion block). They must follow their body's entry directly.
std::vector<lws_item> skater_bone_items(const std::vector<skater_pose_key>& keys);

// Appends the branch to s. first_index is the ParentObject number the loconull entry will
// have (1 when the branch opens the file). loco are loconull's keys (travel and heading);
// the other nodes hold the pose from frame 0.
void skater_branch(lws_scene& s, int first_index, const std::vector<lws_motion_key>& loco,
                   const skater_pose& pose = {});
// The same branch with every node keyed: the move scenes' animation.
void skater_branch_keyed(lws_scene& s, int first_index, const branch_keys& keys);
