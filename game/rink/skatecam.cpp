// The skating camera: per mode a position and rotation, a smooth blend from the previous mode
// to the current one, then the minimum distance from the skater, the rise over the stands and
// the final look at her.
#include "app/sound_ids.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "engine/scene/camera.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "game/rink/rink.h"
#include "media/sfx.h"

#include <algorithm>
#include <cmath>

skatecam_state skatecam;

namespace {

// The camera aims this far above the locomotion null, in the null's own frame.
constexpr float target_height = 35.0f;

int mode_count() {
    return std::clamp(nummcammodes, 1, skatecam_max_modes);
}

int clamp_mode(int m) {
    return std::clamp(m, 0, mode_count() - 1);
}

vec fixed_pos(int i) {
    return {fixcamposs[i][0], fixcamposs[i][1], fixcamposs[i][2], 1.0f};
}

vec fixed_rot(int i) {
    return {fixcamrots[i][0], fixcamrots[i][1], fixcamrots[i][2], 0.0f};
}

// The position and rotation of mode i for a skater whose target point is target.
void mode_view(int i, tree* loconull, const vec& target, vec& p, vec& r) {
    p = fixed_pos(i);
    r = fixed_rot(i);
    switch (camtypes[i]) {
    case sc_scrollx:
        p.x = target.x;
        break;
    case sc_scrollxz:
        p.x = target.x + fixcamposs[i][0];
        p.z = target.z + fixcamposs[i][2];
        break;
    case sc_follow:
        p = tree_world_point(loconull, {p.x, p.y - target_height, p.z, 1.0f});
        p.y = fixcamposs[i][1];
        aim_angles(p, target, r);
        r.x += camtip;
        break;
    case sc_tvcam:
        aim_angles(p, target, r);
        r.x += camtip;
        break;
    default: // sc_dontmove, and any other value
        break;
    }
}

float smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

int skatecam_blend_frames() {
    switch (compspeed) {
    case 1:
        return 15;
    case 2:
        return 20;
    default:
        return 30;
    }
}

void skatecam_reset(int mode) {
    curcammode = mode;
    skatecam.previous = mode;
    skatecam.t = 0.0f;
}

void skatecam_update(tree* loconull, tree* camera, int state) {
    if (!loconull || !camera) return;
    const vec target = tree_world_point(loconull, {0.0f, target_height, 0.0f, 1.0f});
    const int cur = clamp_mode(curcammode), prev = clamp_mode(skatecam.previous);
    vec pc, rc, pp, rp;
    mode_view(cur, loconull, target, pc, rc);
    mode_view(prev, loconull, target, pp, rp);

    if (skatecam.t > 0.99f) {
        skatecam.t = 1.0f;
        skatecam.pos = pc;
        skatecam.rot = rc;
    } else {
        skatecam.t += 1.0f / static_cast<float>(skatecam_blend_frames());
        const float s = smoothstep(skatecam.t);
        skatecam.pos = pc * s + pp * (1.0f - s);
        skatecam.pos.w = 1.0f;
        // Each angle turns the short way round.
        skatecam.rot.x = rp.x + s * angle_wrap180(rc.x - rp.x);
        skatecam.rot.y = rp.y + s * angle_wrap180(rc.y - rp.y);
        skatecam.rot.z = rp.z + s * angle_wrap180(rc.z - rp.z);
    }
    vec pos = skatecam.pos;
    vec rot = skatecam.rot;

    // Never nearer than bellwidth to the skater across the ice.
    const float dx = target.x - pos.x, dz = target.z - pos.z;
    if (dx * dx + dz * dz < bellwidth * bellwidth) {
        float d = std::sqrt(dx * dx + dz * dz);
        if (d <= 1.0f) d = 1.0f;
        pos.x = target.x - dx / d * bellwidth;
        pos.z = target.z - dz / d * bellwidth;
    }

    // Over the stands: beyond precrowd inside the rink bounds the camera climbs crowdslope
    // units per unit.
    const float u = std::max({pos.x - (rinkmaxx - precrowd), -pos.x - (-rinkminx - precrowd),
                              pos.z - (rinkmaxz - precrowd), -pos.z - (-rinkminz - precrowd)}) *
                    crowdslope;
    if (u > pos.y) pos.y = u;

    // A target a unit to the side keeps the look defined when the camera is straight above.
    aim_angles(pos, {target.x + 1.0f, target.y, target.z, 1.0f}, rot);
    rot.x += state == st_createroutine ? camtip : camtipjskate;
    camera->pos = pos;
    camera->rot = rot;
}

void skatecam_change(int button, int state) {
    if (button != 1 && button != 2) return;
    if (skatecam.t <= 0.99f) return; // a blend is running
    sfx_play(snd_camera_switch);
    const int n = mode_count();
    const int first = state == st_performance ? 1 : 0;
    skatecam.previous = curcammode;
    int m = curcammode + (button == 1 ? 1 : -1);
    if (m >= n) m = first;
    if (m < first) m = n - 1;
    curcammode = m;
    skatecam.t = 0.0f;
}

void skatecam_set_fixed0(const vec& pos, const vec& rot) {
    fixcamposs[0][0] = pos.x;
    fixcamposs[0][1] = pos.y;
    fixcamposs[0][2] = pos.z;
    fixcamrots[0][0] = rot.x;
    fixcamrots[0][1] = rot.y;
    fixcamrots[0][2] = rot.z;
}
