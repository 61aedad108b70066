/*
 * Turns mouse input and the selected scene camera into the matrices that geometry is drawn with.
 * camera_update chooses the source of the view and moves the low-level position and angles;
 * camera_matrices then combines these with the world matrix of curcam, so it has to run after both
 * are current. camera_aim turns curcam towards its target by way of tree_camera_point, which works
 * from local transforms. camfree, set by camera_update, tells the other functions whether curcam
 * counts.
 */
#include "engine/scene/camera.h"

#include "app/input.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "engine/scene/hooks.h"
#include "engine/scene/tree.h"

#include <cmath>

tree* lwscams[max_cameras];
int nlwscams = 0;
tree* curcam = nullptr;
int camfree = 0;
matrix camview = matrix_identity;
matrix cammatrix = matrix_identity;
matrix camfixed = matrix_identity;
matrix camreflect = matrix_identity;

namespace {

int prevmode = 2;
int prevattach = 0;
float orbitdist = 3700.0f;

bool mouse(int b) {
    return keystate[input_mouse0 + b] != 0;
}

void zero_lowlevel() {
    camtx = camty = camtz = 0.0f;
    cmangp = cmangy = cmangr = 0.0f;
}

// The local transform used by the camera point: position, angles and scale of one node.
void node_matrix(const tree* n, matrix& out) {
    tree_local_matrix(n, out);
}

} // namespace

void camera_reset_state() {
    prevmode = 2;
    prevattach = 0;
    orbitdist = 3700.0f;
}

int camera_add(tree* node) {
    // Beyond the capacity the node is not registered (the list would overflow); -1 then
    // selects a camera of the list by the usual clamping.
    if (nlwscams >= max_cameras) return -1;
    lwscams[nlwscams] = node;
    return nlwscams++;
}

void camera_remove(tree* node) {
    for (int i = 0; i < nlwscams; ++i) {
        if (lwscams[i] != node) continue;
        // Cameras behind the removed one move down a place, so an index held elsewhere may now
        // name its successor.
        for (int j = i + 1; j < nlwscams; ++j) lwscams[j - 1] = lwscams[j];
        nlwscams--;
        return;
    }
}

void camera_free() {
    camfree = 1;
}

void camera_update() {
    if (camattach == 0) {
        if (nlwscams == 0) {
            camfree = 1;
        } else {
            // With 3 cameras an index of 7 becomes 2, and the -1 of a full list becomes 0.
            if (curlwscam > nlwscams - 1) curlwscam = nlwscams - 1;
            if (curlwscam < 0) curlwscam = 0;
            curcam = lwscams[curlwscam];
            camfree = 0;
            // The low-level offset is applied on top of a scene camera, so what free flight left
            // in it would displace the view.
            if (prevattach != 0) zero_lowlevel();
        }
    } else if (camattach == 1) {
        // Mode 1 is forced just on the update where the attachment begins, so a later change of
        // cammode holds.
        if (prevattach != 1) cammode = 1;
        camfree = 1;
    }

    if (cammode == 0) {
        // Entering the orbit keeps the present distance from (0, lookaty, 0). camty is altered
        // only for this sum and is computed afresh below.
        if (prevmode != 0) {
            camty -= lookaty;
            orbitdist = std::sqrt(camtx * camtx + camty * camty + camtz * camtz);
        }
        if (mouse(1)) orbitdist += camspeed;
        if (mouse(0)) orbitdist -= camspeed;
        if (orbitdist < 0.0f) orbitdist = 0.0f;
        if (orbitdist > 2.8e7f) orbitdist = 2.8e7f;
        // The pointer position is the angle itself: with yres 480, row 0 gives 240 * 720 / 480 =
        // 360 degrees and row 240 gives 0.
        float p = static_cast<float>(yres / 2 - globalmy) * 720.0f / static_cast<float>(yres);
        float h = static_cast<float>(xres / 2 - globalmx) * 720.0f / static_cast<float>(xres);
        cmangp = p;
        cmangy = h;
        float pr = p * deg_to_rad, hr = h * deg_to_rad;
        // This is the negated view direction times the distance, so the camera faces (0, lookaty,
        // 0); with both angles 0 it sits at z = -orbitdist.
        camtx = -std::sin(hr) * std::cos(pr) * orbitdist;
        camty = lookaty + std::sin(pr) * orbitdist;
        camtz = -std::cos(hr) * std::cos(pr) * orbitdist;
    } else if (cammode == 1) {
        if (prevmode != 1) input_centre_mouse();
        bool l = mouse(0), r = mouse(1);
        if (l || r) {
            // Here the pointer's offset is a turning rate: at the top edge it adds 0.5 * 11.25 =
            // 5.625 degrees per update.
            cmangp += static_cast<float>(yres / 2 - globalmy) / static_cast<float>(yres) * 11.25f;
            cmangy += static_cast<float>(globalmx - xres / 2) / static_cast<float>(xres) * 11.25f;
        }
        float pr = cmangp * deg_to_rad, hr = cmangy * deg_to_rad;
        float vx = std::sin(hr) * std::cos(pr), vy = -std::sin(pr),
              vz = std::cos(hr) * std::cos(pr);
        // Left moves along the view direction and right against it; with both held the two steps
        // cancel.
        if (l) camtx += camspeed * vx, camty += camspeed * vy, camtz += camspeed * vz;
        if (r) camtx -= camspeed * vx, camty -= camspeed * vy, camtz -= camspeed * vz;
    } else if (cammode == 2) {
        zero_lowlevel();
    }
    prevmode = cammode;
    prevattach = camattach;
}

void camera_matrices() {
    // The factor is half of deg_to_rad, so the reflection rotation turns by half the camera's
    // angles.
    vec refl = {cmangp * 0.008726646f, cmangy * 0.008726646f, cmangr * 0.008726646f, 0};
    matrix_from_angles_inv(refl, camreflect);
    if (camfree == 0 && curcam) camzoom = curcam->zoom;
    int st = scene_hooks.current_state ? scene_hooks.current_state() : 0;
    if (st < 0 || st > 20) st = 0;
    float zb = zbscale[st];
    matrix b = matrix_identity;
    // zb scales x, y and z alike, so x/z and y/z stay the same and only the depth value 1/z
    // changes. The minus sign on y makes screen y run downwards.
    b.m[0] = 0.75f * zb;
    b.m[5] = -camaspect * zb;
    b.m[10] = zb;
    camfixed = b;
    camfixed.m[0] *= fixedcamzoom;
    camfixed.m[5] *= fixedcamzoom;
    matrix p = b;
    p.m[0] *= camzoom;
    p.m[5] *= camzoom;
    vec ang = {cmangp * deg_to_rad, cmangy * deg_to_rad, cmangr * deg_to_rad, 0};
    vec pos = {camtx, camty, camtz, 0};
    matrix v0;
    matrix_view(ang, pos, v0);
    if (camfree || !curcam) {
        camview = v0;
    } else {
        // The inverse takes world space into the scene camera's space. v0 is applied after it, so
        // the low-level offset is relative to that camera.
        matrix inv = curcam->world;
        matrix_invert(inv);
        matrix_mul(v0, inv, camview);
    }
    matrix_mul(p, camview, cammatrix);
}

// Gives the centre of the node's body box in curcam's space, or relative to the root when the view
// is free. Multiplying local transforms up the parents lets a rotation changed just before count
// at once. The root's own transform is left out on both sides.
vec tree_camera_point(tree* node) {
    matrix m = matrix_identity;
    for (tree* n = node; n && n != scene_root; n = n->parent) {
        matrix l, t;
        node_matrix(n, l);
        matrix_mul(l, m, t); // out may not be the same storage as b
        m = t;
    }
    vec p = {0, 0, 0, 0};
    if (node->bodyid >= 0 && node->bodyid < nbodies) {
        const body& b = bodies[node->bodyid];
        p = {(b.boxmin.x + b.boxmax.x) * 0.5f, (b.boxmin.y + b.boxmax.y) * 0.5f,
             (b.boxmin.z + b.boxmax.z) * 0.5f, (b.boxmin.w + b.boxmax.w) * 0.5f};
    }
    if (camfree == 0 && curcam) {
        matrix k = matrix_identity;
        for (tree* n = curcam; n && n != scene_root; n = n->parent) {
            matrix l, t;
            node_matrix(n, l);
            matrix_mul(l, k, t);
            k = t;
        }
        matrix_invert(k);
        matrix t;
        matrix_mul(k, m, t);
        m = t;
    }
    vec out = p;
    matrix_transform(m, p, out);
    return out;
}

void camera_aim() {
    if (camfree || !curcam || !curcam->target) return;
    float bank = curcam->rot.z;
    // The direction must be measured in the camera's unturned space, or the old angles would enter
    // the new ones. The bank is put back afterwards.
    curcam->rot.x = curcam->rot.y = curcam->rot.z = 0.0f;
    vec q = tree_camera_point(curcam->target);
    // A target at q = (1, 0, 1) gives a heading of 45 degrees; one at (0, 1, 1) gives a pitch of
    // -45.
    curcam->rot.y = std::atan2(q.x, q.z) * rad_to_deg;
    curcam->rot.x = -std::atan2(q.y, std::sqrt(q.x * q.x + q.z * q.z)) * rad_to_deg;
    curcam->rot.z = bank;
}

// Leaves angles.z as it was. Equal points give zero angles, since atan2(0, 0) is 0.
void aim_angles(const vec& from, const vec& to, vec& angles) {
    float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    angles.y = std::atan2(dx, dz) * rad_to_deg;
    angles.x = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * rad_to_deg;
}
