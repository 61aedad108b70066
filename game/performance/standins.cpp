/*
 * Chooses the rink, drives the skating camera and settles the player's place in a competition. The
 * rink number picks a table row that gives the scene to load, its fountains and the state that
 * follows. The camera works from a current and a previous mode and a blend between them:
 * skatecam_reset and skatecam_change set these, and skatecam_update, called once a frame, advances
 * the blend and places the camera node. The competition functions compare a total with the rivals'
 * scores and end an unplaced competition.
 */
#include "game/performance/standins.h"

#include "app/sound_ids.h"
#include "app/tunables/competition.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "engine/scene/camera.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "media/sfx.h"

#include <cmath>

// clang-format off
//                                      scene        dir      follow-on         fountains
const rink_record rink_table[rink_count] = {
    /* 0 Stadium Rink   */             {"rink.lws",  "rink",  st_home,          0},
    /* 1 Training Rink  */             {"prink.lws", "prink", st_createroutine, 0},
    /* 2 Mall Rink      */             {"mrink.lws", "mall",  st_home,          1},
    /* 3 Beach Rink     */             {"rink.lws",  "brink", st_home,          0},
    /* 4 competitions   */             {"trink.lws", "trink", st_home,          0},
};
// clang-format on
int& rink = rinknum;

// All scores are zero until the table is filled, and competition_place relies on the highest
// coming first.
rival rivals[rival_count];

namespace {

// The skating camera's blend: the mode it comes from and how far it has got (0 to 1).
int prevmode = 1;
float blend = 1.0f;

// The number of skatecam_update calls a change of camera takes, by compspeed; a value outside 0 to
// 3 gets 30.
int blend_frames() {
    static const int frames[4] = {30, 15, 20, 30};
    return compspeed >= 0 && compspeed <= 3 ? frames[compspeed] : 30;
}

// Brings a difference of angles to the shorter way round: from 170 to -170 is -340, which becomes
// a turn of 20.
float wrap180(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

void look_at(const vec& from, const vec& to, vec& rot) {
    aim_angles(from, to, rot);
}

} // namespace

const rink_record& rink_current() {
    return rink >= 0 && rink < rink_count ? rink_table[rink] : rink_table[0];
}

void rink_load() {
    const rink_record& r = rink_current();
    screen_load(r.dir, r.scene, false);
    if (scenescreen.scene) scenescreen.scene->scale = {20, 10, 20, 1};
}

int rink_followon() {
    return rink_current().followon;
}

void skatecam_reset(int mode) {
    curcammode = prevmode = mode;
    // Both modes are the same, so the blend that starts here moves nothing, but skatecam_change
    // ignores its button until it has run out.
    blend = 0.0f;
}

void skatecam_update(tree* loconull, tree* camera, int state) {
    if (!loconull || !camera) return;
    const vec target = tree_world_point(loconull, {0, 35, 0, 1});
    // Held to 7, the size of the arrays below.
    const int modes = nummcammodes < 0 ? 0 : (nummcammodes > 7 ? 7 : nummcammodes);
    vec pos[7], rot[7];
    for (int i = 0; i < modes; ++i) {
        const float* f = fixcamposs[i];
        const float* r = fixcamrots[i];
        pos[i] = {f[0], f[1], f[2], 1};
        rot[i] = {r[0], r[1], r[2], 0};
        // Type 1 follows the skater along x only, 4 keeps a fixed offset along the world's axes, 2
        // an offset that turns with her at a fixed height, and 3 stands still and turns towards
        // her. Other types use the table's place and angles as they are.
        switch (camtypes[i]) {
        case 1:
            pos[i].x = target.x;
            break;
        case 4:
            pos[i] = {target.x + f[0], f[1], target.z + f[2], 1};
            break;
        case 2:
            pos[i] = tree_world_point(loconull, {f[0], f[1] - 35, f[2], 1});
            pos[i].y = f[1];
            look_at(pos[i], target, rot[i]);
            rot[i].x += camtip;
            break;
        case 3:
            look_at(pos[i], target, rot[i]);
            rot[i].x += camtip;
            break;
        default:
            break;
        }
    }
    if (modes == 0) return;
    const int cur = curcammode >= 0 && curcammode < modes ? curcammode : 0;
    const int prev = prevmode >= 0 && prevmode < modes ? prevmode : cur;
    vec p, r;
    if (blend > 0.99f) {
        blend = 1.0f;
        p = pos[cur];
        r = rot[cur];
    } else {
        blend += 1.0f / static_cast<float>(blend_frames());
        // Eases in and out: a quarter of the way through the blend the camera has covered only
        // 0.156 of the distance.
        const float s = blend * blend * (3 - 2 * blend);
        p = {s * pos[cur].x + (1 - s) * pos[prev].x, s * pos[cur].y + (1 - s) * pos[prev].y,
             s * pos[cur].z + (1 - s) * pos[prev].z, 1};
        r = {rot[prev].x + s * wrap180(rot[cur].x - rot[prev].x),
             rot[prev].y + s * wrap180(rot[cur].y - rot[prev].y),
             rot[prev].z + s * wrap180(rot[cur].z - rot[prev].z), 0};
    }
    // Never nearer than bellwidth to the skater, across the ice.
    float dx = target.x - p.x, dz = target.z - p.z;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d * d < bellwidth * bellwidth) {
        // Avoids dividing by zero when the camera is right over the target. Otherwise it is pushed
        // straight out: with a bellwidth of 100, a camera 30 and 40 away on the two axes moves to
        // 60 and 80.
        if (d <= 1.0f) d = 1.0f;
        p.x = target.x - dx / d * bellwidth;
        p.z = target.z - dz / d * bellwidth;
    }
    // Over the stands the camera rises with them.
    float u = p.x - (rinkmaxx - precrowd);
    // Keeps the largest overshoot past four lines, each precrowd inside a rink edge. With an edge
    // at 1000 and precrowd 50, a camera at 1030 is 80 over, and a slope of 0.5 lifts it to at
    // least 40. This follows the push above, which can move the camera out over the stands.
    u = std::fmax(u, -p.x - (-rinkminx - precrowd));
    u = std::fmax(u, p.z - (rinkmaxz - precrowd));
    u = std::fmax(u, -p.z - (-rinkminz - precrowd));
    u *= crowdslope;
    if (u > p.y) p.y = u;
    look_at(p, {target.x + 1, target.y, target.z, 1}, r);
    r.x += state == st_createroutine ? camtip : camtipjskate;
    camera->pos = p;
    camera->rot = r;
}

void skatecam_change(int button, int state) {
    // A new change waits until the blend is over, since starting one midway would make the view
    // jump.
    if (blend <= 0.99f) return;
    const int modes = nummcammodes < 1 ? 1 : (nummcammodes > 7 ? 7 : nummcammodes);
    // The performance leaves mode 0 out: with five modes the button goes 1, 2, 3, 4 and back to 1.
    const int lowest = state == st_performance ? 1 : 0;
    sfx_play(snd_camera_switch);
    prevmode = curcammode;
    if (button == 1) {
        if (++curcammode > modes - 1) curcammode = lowest;
    } else {
        if (--curcammode < lowest) curcammode = modes - 1;
    }
    blend = 0.0f;
}

// Against 45, 44 and 43 a total of 44 takes third place, as it beats only the last.
int competition_place(float total) {
    for (int i = 0; i < rival_count; ++i)
        if (rivals[i].score < total) return i + 1;
    return 0;
}

void competition_after_kissncry() {
    if (youplaced == 0 && compete) {
        roundnum = 0;
        compete = 0;
        state_request(st_activities);
    }
}
