// How a frame becomes keys: the skeleton is posed by the stance's turns, tipped over the
// supporting blades until her weight is over them, moved so that those blades sit under
// loconull and stand on the ice, with the planted knees and the level ankles found by search;
// then every node's angles become keys, thinned by fitting the engine's own splines to every
// frame.
#include "content/stock/skater/motion.h"

#include "app/numbers.h"
#include "engine/scene/envelope.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double d2r = pi / 180;

struct v3 {
    double x = 0, y = 0, z = 0;
};
v3 operator+(const v3& a, const v3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
v3 operator-(const v3& a, const v3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
v3 operator*(const v3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(const v3& a, const v3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
v3 cross(const v3& a, const v3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct m3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
m3 operator*(const m3& a, const m3& b) {
    m3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}
v3 operator*(const m3& a, const v3& v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
m3 transpose(const m3& a) {
    m3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[j][i];
    return r;
}
// The engine's elementary rotations (degrees).
m3 rot_x(double deg) {
    double s = std::sin(deg * d2r), c = std::cos(deg * d2r);
    m3 r;
    r.m[1][1] = c, r.m[1][2] = -s, r.m[2][1] = s, r.m[2][2] = c;
    return r;
}
m3 rot_y(double deg) {
    double s = std::sin(deg * d2r), c = std::cos(deg * d2r);
    m3 r;
    r.m[0][0] = c, r.m[0][2] = s, r.m[2][0] = -s, r.m[2][2] = c;
    return r;
}
m3 rot_z(double deg) {
    double s = std::sin(deg * d2r), c = std::cos(deg * d2r);
    m3 r;
    r.m[0][0] = c, r.m[0][1] = -s, r.m[1][0] = s, r.m[1][1] = c;
    return r;
}
// A node's rotation from its heading, pitch and bank, as the engine composes it.
m3 from_euler(double h, double p, double b) {
    return rot_y(h) * rot_x(p) * rot_z(b);
}
m3 turn_of(const joint_turn& j) {
    return rot_y(j.swing) * rot_x(j.flex) * rot_z(j.abduct) * rot_y(j.twist);
}
m3 axis_angle(v3 axis, double rad) {
    double len = std::sqrt(dot(axis, axis));
    m3 r;
    if (len < 1e-12) return r;
    axis = axis * (1 / len);
    double c = std::cos(rad), s = std::sin(rad), t = 1 - c;
    double x = axis.x, y = axis.y, z = axis.z;
    r.m[0][0] = t * x * x + c, r.m[0][1] = t * x * y - s * z, r.m[0][2] = t * x * z + s * y;
    r.m[1][0] = t * x * y + s * z, r.m[1][1] = t * y * y + c, r.m[1][2] = t * y * z - s * x;
    r.m[2][0] = t * x * z - s * y, r.m[2][1] = t * y * z + s * x, r.m[2][2] = t * z * z + c;
    return r;
}
// The angle between two rotations, degrees.
double rotation_gap(const m3& a, const m3& b) {
    double tr = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) tr += a.m[k][i] * b.m[k][i];
    return std::acos(std::clamp((tr - 1) / 2, -1.0, 1.0)) / d2r;
}

double wrap180(double a) {
    return a - 360 * std::floor((a + 180) / 360);
}
// The value a + 360 k nearest to near.
double unwrap(double a, double near) {
    return near + wrap180(a - near);
}

struct euler3 {
    double h = 0, p = 0, b = 0;
};

// Pitch (degrees) beyond which a rotation counts as near the pole of its angles.
constexpr double near_pole = 80;

// Heading, pitch and bank of a rotation, unwrapped to run on from the previous frame's
// without jumps of 360.
euler3 to_euler(const m3& m, const euler3* prev) {
    double sp = std::clamp(-m.m[1][2], -1.0, 1.0);
    euler3 a;
    a.p = std::asin(sp) / d2r;
    if (std::sqrt(1 - sp * sp) > 1e-6) {
        a.h = std::atan2(m.m[0][2], m.m[2][2]) / d2r;
        a.b = std::atan2(m.m[1][0], m.m[1][1]) / d2r;
    } else {
        // Straight up or down only heading and bank together are known: keep the bank.
        a.b = prev ? prev->b : 0;
        m3 rest = m * rot_z(-a.b);
        a.h = std::atan2(-rest.m[2][0], rest.m[0][0]) / d2r;
    }
    if (!prev) return a;
    // Away from the poles the pitch stays within +-90, so that one rotation always gives the
    // same angles (modulo 360) whatever came before it; near them the solution nearest the
    // previous frame's carries the keys through.
    euler3 r = a;
    if (std::fabs(a.p) > near_pole) {
        euler3 b = {a.h + 180, 180 - a.p, a.b + 180};
        auto gap = [&](const euler3& e) {
            return std::fabs(wrap180(e.h - prev->h)) + std::fabs(wrap180(e.p - prev->p)) +
                   std::fabs(wrap180(e.b - prev->b));
        };
        if (gap(b) < gap(a)) r = b;
    }
    r.h = unwrap(r.h, prev->h);
    r.p = unwrap(r.p, prev->p);
    r.b = unwrap(r.b, prev->b);
    return r;
}

// The rest skeleton in object space, built from the rest data exactly as the scene reader
// builds it.
struct rig_model {
    int parent[rig_bone_count];
    v3 joint[rig_bone_count], tip[rig_bone_count];
    m3 world[rig_bone_count];
};

const rig_model& model() {
    static const rig_model m = [] {
        rig_model r;
        const std::vector<rig_bone>& bones = skater_bones();
        const std::vector<rig_rest>& rest = skater_rest();
        for (int i = 0; i < rig_bone_count; ++i) {
            int p = bones[i].parent - 1;
            r.parent[i] = p;
            v3 pos = {rest[i].pos[0], rest[i].pos[1], rest[i].pos[2]};
            m3 local = from_euler(rest[i].h, rest[i].p, 0);
            if (p < 0) {
                r.world[i] = local;
                r.joint[i] = pos;
            } else {
                r.world[i] = r.world[p] * local;
                r.joint[i] = r.joint[p] + r.world[p] * pos;
            }
            r.tip[i] = r.joint[i] + r.world[i] * v3{0, 0, rest[i].len};
        }
        return r;
    }();
    return m;
}

// A posed skeleton in object space (before the body's own turn).
struct posed {
    v3 joint[rig_bone_count], tip[rig_bone_count];
    m3 turn[rig_bone_count];  // the stance's turn of each bone (knees as solved)
    m3 delta[rig_bone_count]; // rest to posed, accumulated down the chain
};

constexpr int blade_of[2] = {rb_lblade, rb_rblade};
constexpr int knee_of[2] = {rb_lshin, rb_rshin};
constexpr int ankle_of[2] = {rb_lfoot, rb_rfoot};

// The knees and ankles as the solver set them, for left and right.
struct legs {
    double knee[2], ankle[2];
};

// The stance's turn of every bone, worked out once per frame; the solver changes only the
// knees and ankles.
struct turns {
    m3 bone[rig_bone_count];
    explicit turns(const stance& s) {
        for (int i = 0; i < rig_bone_count; ++i) bone[i] = turn_of(s.joint[i]);
    }
};

// One bone placed under its (already placed) parent.
void place_bone(posed& p, int i) {
    const rig_model& m = model();
    int par = m.parent[i];
    if (par < 0) {
        p.delta[i] = p.turn[i];
        p.joint[i] = m.joint[i];
    } else {
        p.delta[i] = p.delta[par] * p.turn[i];
        p.joint[i] = p.joint[par] + p.delta[par] * (m.joint[i] - m.joint[par]);
    }
    p.tip[i] = p.joint[i] + p.delta[i] * (m.tip[i] - m.joint[i]);
}

// A leg below the knee again, for another knee and ankle.
void place_shin(posed& p, const stance& s, int side, double knee, double ankle) {
    joint_turn k = s.joint[knee_of[side]], a = s.joint[ankle_of[side]];
    k.flex = static_cast<float>(knee);
    a.flex = static_cast<float>(ankle);
    p.turn[knee_of[side]] = turn_of(k);
    p.turn[ankle_of[side]] = turn_of(a);
    for (int i = knee_of[side]; i <= blade_of[side]; ++i) place_bone(p, i);
}

posed pose_skeleton(const stance& s, const turns& base, const legs& g) {
    posed p;
    for (int i = 0; i < rig_bone_count; ++i) {
        p.turn[i] = base.bone[i];
        place_bone(p, i);
    }
    for (int side = 0; side < 2; ++side) place_shin(p, s, side, g.knee[side], g.ankle[side]);
    return p;
}

// Where on a bone: its joint, its tip, or between.
enum where : int { at_joint, at_tip, at_middle };
v3 point_on(const posed& p, int bone, int w) {
    if (w == at_joint) return p.joint[bone];
    if (w == at_tip) return p.tip[bone];
    return (p.joint[bone] + p.tip[bone]) * 0.5;
}

// Points of her body that must stay on or above the ice, with the flesh around them.
struct contact {
    int bone, where;
    double radius;
};
constexpr contact body_contacts[] = {
    {rb_hips, at_joint, 2.4},     {rb_spine, at_tip, 2.4},     {rb_chest, at_tip, 1.8},
    {rb_head, at_middle, 2.6},    {rb_larm, at_joint, 1.0},    {rb_lforearm, at_joint, 0.8},
    {rb_lhand, at_joint, 0.5},    {rb_lhand, at_tip, 0.3},     {rb_rarm, at_joint, 1.0},
    {rb_rforearm, at_joint, 0.8}, {rb_rhand, at_joint, 0.5},   {rb_rhand, at_tip, 0.3},
    {rb_lthigh, at_joint, 2.0},   {rb_lshin, at_joint, 1.2},   {rb_lfoot, at_joint, 1.0},
    {rb_rthigh, at_joint, 2.0},   {rb_rshin, at_joint, 1.2},   {rb_rfoot, at_joint, 1.0},
    {rb_lthigh, at_middle, 1.7},  {rb_rthigh, at_middle, 1.7},
};

// Share of her weight per bone, at the bone's middle.
struct mass {
    int bone;
    double share;
};
constexpr mass masses[] = {
    {rb_hips, 0.15},   {rb_spine, 0.15},    {rb_chest, 0.20},    {rb_neck, 0.02},
    {rb_head, 0.08},   {rb_larm, 0.03},     {rb_lforearm, 0.02}, {rb_lhand, 0.01},
    {rb_rarm, 0.03},   {rb_rforearm, 0.02}, {rb_rhand, 0.01},    {rb_lthigh, 0.10},
    {rb_lshin, 0.045}, {rb_lfoot, 0.015},   {rb_rthigh, 0.10},   {rb_rshin, 0.045},
    {rb_rfoot, 0.015},
};

// The blade's three points on the ice: under the ball (the bone's start), the toe and the heel.
std::array<v3, 3> blade_points(const posed& p, int side) {
    int b = blade_of[side];
    v3 j = p.joint[b], t = p.tip[b];
    return {j, t, j - (t - j) * (2.0 / 3.0)};
}
v3 blade_middle(const posed& p, int side) {
    std::array<v3, 3> q = blade_points(p, side);
    return (q[1] + q[2]) * 0.5;
}
v3 centre_of_mass(const posed& p) {
    v3 c;
    double total = 0;
    for (const mass& m : masses) {
        c = c + point_on(p, m.bone, at_middle) * m.share;
        total += m.share;
    }
    return c * (1 / total);
}

// The body's placement under bodheadingnull: q -> rot q + shift.
struct placement {
    m3 rot;
    v3 shift;
    v3 apply(const v3& q) const { return rot * q + shift; }
};

struct solution {
    placement body;
    posed skeleton;
};

// Her lowest points under a placement, as heights above the ice in the pitch null's frame.
struct lows {
    double blade[2];
    double all; // skin included
};
double blade_low(const posed& p, int side, const placement& at, const m3& view) {
    double low = 1e30;
    for (const v3& q : blade_points(p, side)) low = std::min(low, (view * at.apply(q)).y);
    return low;
}

lows lowest(const posed& p, const placement& at, const m3& view) {
    lows l;
    auto height = [&](const v3& q) { return (view * at.apply(q)).y; };
    l.all = 1e30;
    for (int side = 0; side < 2; ++side) {
        l.blade[side] = 1e30;
        for (const v3& q : blade_points(p, side))
            l.blade[side] = std::min(l.blade[side], height(q));
        l.all = std::min(l.all, l.blade[side]);
    }
    for (const contact& c : body_contacts)
        l.all = std::min(l.all, height(point_on(p, c.bone, c.where)) - c.radius);
    return l;
}

// Rounds of balancing, placing and planting; each settles what the one before disturbed.
constexpr int passes = 7;

solution solve(const stance& s, double lean, double facing) {
    const m3 view = rot_z(lean) * rot_y(facing);
    const double up = view.m[1][1]; // height gained per unit of the body's own up
    const double wl = s.support[0], wr = s.support[1];
    const double w = wl + wr;
    const turns base(s);
    // The body placed for given knees and ankles: balanced over the supporting blades, those
    // blades (or her centre in the air) under loconull, and on the ice. `clear` also lifts
    // her if anything else of her is still under it.
    auto place = [&](const posed& p, bool clear) {
        placement at{turn_of(s.body), {}};
        if (w > 1e-6 && s.balance > 0) {
            v3 sp =
                (at.apply(blade_middle(p, 0)) * wl + at.apply(blade_middle(p, 1)) * wr) * (1 / w);
            v3 d = at.apply(centre_of_mass(p)) - sp;
            double len = std::sqrt(dot(d, d));
            double angle = std::acos(std::clamp(d.y / len, -1.0, 1.0));
            m3 r = axis_angle(cross(d, {0, 1, 0}), angle * s.balance * std::min(w, 1.0));
            at.rot = r * at.rot;
            at.shift = r * (at.shift - sp) + sp;
        }
        v3 anchor = at.apply(blade_middle(p, 0)) * wl + at.apply(blade_middle(p, 1)) * wr +
                    at.apply(centre_of_mass(p)) * std::max(0.0, 1 - w);
        at.shift.x -= anchor.x;
        at.shift.z -= anchor.z;
        lows l = lowest(p, at, view);
        double ground = w > 1e-6 ? (l.blade[0] * wl + l.blade[1] * wr) / w : l.all;
        at.shift.y -= ground / up;
        if (clear && l.all - ground < 0) at.shift.y -= (l.all - ground) / up;
        return at;
    };
    legs g = {{s.joint[rb_lshin].flex, s.joint[rb_rshin].flex},
              {s.joint[rb_lfoot].flex, s.joint[rb_rfoot].flex}};
    for (int pass = 0; pass + 1 < passes; ++pass) {
        posed q = pose_skeleton(s, base, g);
        placement at = place(q, false);
        // Level blades: the ankle that lays the blade flat on the ice, for a knee.
        auto level_ankle = [&](int side, double knee, double ankle) {
            const double fw = s.flat[side], own = s.joint[ankle_of[side]].flex;
            if (fw <= 1e-4) return own;
            for (int i = 0; i < 2; ++i) {
                place_shin(q, s, side, knee, ankle);
                int b = blade_of[side];
                v3 d = view * (at.rot * (q.tip[b] - q.joint[b]));
                ankle -= std::asin(std::clamp(d.y / std::sqrt(dot(d, d)), -1.0, 1.0)) / d2r;
            }
            return own + (ankle - own) * fw;
        };
        for (int side = 0; side < 2; ++side)
            g.ankle[side] = level_ankle(side, g.knee[side], g.ankle[side]);
        q = pose_skeleton(s, base, g);
        at = place(q, false);
        // Planted blades: the knee bends or straightens until the blade meets the ice.
        for (int side = 0; side < 2; ++side) {
            const double pw = s.plant[side];
            if (pw <= 1e-4) continue;
            auto low = [&](double k) {
                double ankle = level_ankle(side, k, g.ankle[side]);
                place_shin(q, s, side, k, ankle);
                return blade_low(q, side, at, view);
            };
            // The knee angle nearest the stance's own at which the blade touches: the height
            // is not monotonic in the knee (a thigh swung forward lowers the foot as the knee
            // first bends), so look along the range for every crossing.
            const double own_knee = s.joint[knee_of[side]].flex;
            double target = own_knee, best = 1e30;
            double prev_k = -150, prev_h = low(prev_k);
            for (double k = -140; k <= 0.01; k += 10) {
                double h = low(k);
                if ((prev_h > 0) != (h > 0)) {
                    double lo = prev_k, hi = k, hlo = prev_h;
                    for (int i = 0; i < 12; ++i) {
                        double mid = (lo + hi) / 2, hm = low(mid);
                        if ((hm > 0) == (hlo > 0))
                            lo = mid, hlo = hm;
                        else
                            hi = mid;
                    }
                    double root = (lo + hi) / 2;
                    if (std::fabs(root - own_knee) < best)
                        best = std::fabs(root - own_knee), target = root;
                }
                prev_k = k, prev_h = h;
            }
            if (best > 1e29) {
                // Out of reach: the knee that brings the blade nearest the ice.
                double nearest = 1e30;
                for (double k = -150; k <= 0.01; k += 10)
                    if (std::fabs(low(k)) < nearest) nearest = std::fabs(low(k)), target = k;
            }
            double want = own_knee + (target - own_knee) * pw;
            // Halfway each pass: the balance answers every change of the legs.
            g.knee[side] = pass == 0 ? want : (g.knee[side] + want) / 2;
            g.ankle[side] = level_ankle(side, g.knee[side], g.ankle[side]);
            place_shin(q, s, side, g.knee[side], g.ankle[side]);
        }
    }
    posed p = pose_skeleton(s, base, g);
    solution out = {place(p, true), p};
    return out;
}

using channels = std::array<double, 9>;

channels node_values(const v3& pos, const euler3& e) {
    return {pos.x, pos.y, pos.z, e.h, e.p, e.b, 1, 1, 1};
}

// Tolerances of the fit: travel and placement in units, turns in degrees.
constexpr double travel_tol = 0.05, travel_turn_tol = 0.05;
constexpr double body_tol = 0.03, body_turn_tol = 0.3;
constexpr double bone_turn_tol = 0.4;
constexpr double angle_tol = 20;

// Keys that reproduce every frame's values within the tolerances (position units and
// degrees of orientation): keys are added where the fit is worst until it fits.
std::vector<lws_motion_key> fit_keys(const std::vector<channels>& frames, double pos_tol,
                                     double rot_tol) {
    const int n = static_cast<int>(frames.size());
    auto key_at = [&](int f) {
        lws_motion_key k;
        k.frame = f;
        for (int c = 0; c < 9; ++c) k.v[c] = static_cast<float>(frames[f][c]);
        return k;
    };
    bool still = true;
    for (int f = 1; f < n && still; ++f)
        for (int c = 0; c < 9; ++c)
            if (std::fabs(frames[f][c] - frames[0][c]) > 1e-5) still = false;
    if (still) return {key_at(0)};
    std::vector<m3> target(n);
    for (int f = 0; f < n; ++f) target[f] = from_euler(frames[f][3], frames[f][4], frames[f][5]);
    std::vector<int> at = {0, n - 1};
    std::vector<key> keys[9];
    for (;;) {
        envelope env[9];
        for (int c = 0; c < 9; ++c) {
            keys[c].assign(at.size(), key{});
            for (size_t i = 0; i < at.size(); ++i) {
                keys[c][i].frame = at[i];
                // The value as the file will hold it.
                keys[c][i].value = static_cast<float>(frames[at[i]][c]);
            }
            env[c] = {};
            env[c].nkeys = static_cast<int>(at.size());
            env[c].keys = keys[c].data();
            env[c].endbehavior = env_stop;
            env_prepare(env[c]);
        }
        // The worst frame between each pair of keys gets a key when it is out of tolerance.
        std::vector<int> more;
        for (size_t i = 0; i + 1 < at.size(); ++i) {
            double worst = 1;
            int worst_frame = -1;
            for (int f = at[i] + 1; f < at[i + 1]; ++f) {
                double v[9];
                for (int c = 0; c < 9; ++c) v[c] = env_eval(env[c], f);
                double e = 0;
                for (int c : {0, 1, 2}) e = std::max(e, std::fabs(v[c] - frames[f][c]) / pos_tol);
                // The angles themselves stay near their frames' too, so that a turn is never
                // taken the other way round nor a spin given an extra revolution.
                for (int c : {3, 4, 5}) e = std::max(e, std::fabs(v[c] - frames[f][c]) / angle_tol);
                if (e <= worst) {
                    e = std::max(e,
                                 rotation_gap(from_euler(v[3], v[4], v[5]), target[f]) / rot_tol);
                }
                if (e > worst) worst = e, worst_frame = f;
            }
            if (worst_frame >= 0) more.push_back(worst_frame);
        }
        if (more.empty()) break;
        at.insert(at.end(), more.begin(), more.end());
        std::sort(at.begin(), at.end());
    }
    std::vector<lws_motion_key> out;
    for (int f : at) out.push_back(key_at(f));
    return out;
}

} // namespace

stance stance_mix(const stance& a, const stance& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    auto mix = [t](float x, float y) { return x * (1 - t) + y * t; };
    auto mix_turn = [&](const joint_turn& x, const joint_turn& y) {
        return joint_turn{mix(x.twist, y.twist), mix(x.abduct, y.abduct), mix(x.flex, y.flex),
                          mix(x.swing, y.swing)};
    };
    stance r;
    for (int i = 0; i < rig_bone_count; ++i) r.joint[i] = mix_turn(a.joint[i], b.joint[i]);
    r.body = mix_turn(a.body, b.body);
    for (int k = 0; k < 2; ++k) {
        r.support[k] = mix(a.support[k], b.support[k]);
        r.plant[k] = mix(a.plant[k], b.plant[k]);
        r.flat[k] = mix(a.flat[k], b.flat[k]);
    }
    r.balance = mix(a.balance, b.balance);
    return r;
}

stance stance_mirror(const stance& s) {
    static constexpr int pairs[][2] = {{rb_larm, rb_rarm},    {rb_lforearm, rb_rforearm},
                                       {rb_lhand, rb_rhand},  {rb_lthigh, rb_rthigh},
                                       {rb_lshin, rb_rshin},  {rb_lfoot, rb_rfoot},
                                       {rb_lblade, rb_rblade}};
    auto flip = [](joint_turn j) {
        j.twist = -j.twist;
        j.abduct = -j.abduct;
        j.swing = -j.swing;
        return j;
    };
    stance r = s;
    for (int i = 0; i < rig_bone_count; ++i) r.joint[i] = flip(s.joint[i]);
    for (const auto& p : pairs) std::swap(r.joint[p[0]], r.joint[p[1]]);
    r.body = flip(s.body);
    std::swap(r.support[0], r.support[1]);
    std::swap(r.plant[0], r.plant[1]);
    std::swap(r.flat[0], r.flat[1]);
    return r;
}

branch_keys move_keys(const std::vector<move_frame>& frames) {
    const rig_model& m = model();
    const std::vector<rig_rest>& rest = skater_rest();
    std::vector<channels> loco, pitch, heading, body, skirt;
    std::vector<std::vector<channels>> bones(rig_bone_count);
    euler3 body_prev, skirt_prev, bone_prev[rig_bone_count];
    bool first = true;
    for (const move_frame& f : frames) {
        loco.push_back(node_values({f.x, 0, f.z}, {f.heading, 0, 0}));
        pitch.push_back(node_values({0, f.height, 0}, {0, 0, f.lean}));
        heading.push_back(node_values({}, {f.facing, 0, 0}));
        solution s = solve(f.pose, f.lean, f.facing);
        euler3 e = to_euler(s.body.rot, first ? nullptr : &body_prev);
        body.push_back(node_values(s.body.shift, e));
        body_prev = e;
        // The skirt is rigid on her pelvis: the body's placement and the hips' own turn about
        // the hip joint.
        const posed& p = s.skeleton;
        m3 skirt_rot = s.body.rot * p.delta[rb_hips];
        v3 skirt_shift = s.body.apply(m.joint[rb_hips]) - skirt_rot * m.joint[rb_hips];
        euler3 se = to_euler(skirt_rot, first ? nullptr : &skirt_prev);
        skirt.push_back(node_values(skirt_shift, se));
        skirt_prev = se;
        for (int i = 0; i < rig_bone_count; ++i) {
            int par = m.parent[i];
            m3 local =
                par < 0 ? p.turn[i] * m.world[i] : transpose(m.world[par]) * p.turn[i] * m.world[i];
            // The first frame starts from the rest data's own angles.
            euler3 restangles = {rest[i].h, rest[i].p, 0};
            euler3 be = to_euler(local, first ? &restangles : &bone_prev[i]);
            bones[i].push_back(node_values({rest[i].pos[0], rest[i].pos[1], rest[i].pos[2]}, be));
            bone_prev[i] = be;
        }
        first = false;
    }
    branch_keys k;
    k.loco = fit_keys(loco, travel_tol, travel_turn_tol);
    k.pitch = fit_keys(pitch, body_tol, body_turn_tol);
    k.heading = fit_keys(heading, body_tol, body_turn_tol);
    k.body = fit_keys(body, body_tol, body_turn_tol);
    k.skirt = fit_keys(skirt, body_tol, body_turn_tol);
    for (int i = 0; i < rig_bone_count; ++i)
        k.bones.push_back(fit_keys(bones[i], body_tol, bone_turn_tol));
    return k;
}
