// A move's phases turned into its frames: the stance eased from phase to phase, travel
// integrated from speed and turn rate, her facing from its spin rate and eased turns, the
// flight of each jump from its air time, and the lean into every curve.
#include "app/messages.h"
#include "app/numbers.h"
#include "content/stock/moves/moves.h"

#include <algorithm>
#include <cmath>

namespace {

// Gravity in world units a frame squared (9.8 m/s^2 at 36 units a metre and 30 frames a
// second), and in the units of the pitch null, which loconull's skater scale enlarges.
constexpr double gravity = 9.8 * 36 / 900;
constexpr double skater_scale = 1.3;
constexpr double most_lean = 28; // degrees

double eased(ease e, double t) {
    switch (e) {
    case ease::linear:
        return t;
    case ease::early:
        return 1 - (1 - t) * (1 - t);
    case ease::late:
        return t * t;
    case ease::smooth:
        break;
    }
    return t * t * (3 - 2 * t);
}

double or_keep(float v, double current) {
    return std::isnan(v) ? current : v;
}

} // namespace

std::vector<move_frame> timeline_frames(const move_start& start, const std::vector<phase>& phases) {
    std::vector<move_frame> out;
    double x = 0, z = 0, heading = 0, facing = start.facing;
    double speed = start.speed, turn = 0, spin = 0;
    stance pose = stance_named(start.pose);
    std::vector<bool> aloft = {false};
    auto lean_of = [](double v, double w) {
        double a = std::atan(v * w * (pi / 180) / gravity) * 180 / pi;
        return std::clamp(a, -most_lean, most_lean);
    };
    move_frame f0;
    f0.pose = pose;
    f0.facing = static_cast<float>(facing);
    f0.lean = static_cast<float>(lean_of(speed, turn));
    out.push_back(f0);
    for (const phase& p : phases) {
        if (p.frames < 1) fatal("moves", "a phase of %d frames", p.frames);
        const stance from = pose;
        const stance to = p.pose.empty() ? pose : stance_named(p.pose);
        const double v0 = speed, v1 = or_keep(p.speed, speed + p.gain);
        const double w0 = turn, w1 = or_keep(p.turn, turn);
        const double s0 = spin, s1 = or_keep(p.spin, spin);
        const double face0 = facing;
        double spun = 0;
        constexpr int sub = 8;
        for (int i = 1; i <= p.frames; ++i) {
            for (int k = 0; k < sub; ++k) {
                double t = (i - 1 + (k + 0.5) / sub) / p.frames;
                double v = v0 + (v1 - v0) * t, w = w0 + (w1 - w0) * t;
                heading += w / sub;
                double h = heading * pi / 180;
                x += -std::sin(h) * v / sub;
                z += -std::cos(h) * v / sub;
                spun += (s0 + (s1 - s0) * t) / sub;
            }
            double t = static_cast<double>(i) / p.frames;
            facing = face0 + spun + p.face * eased(ease::smooth, t);
            move_frame f;
            f.x = static_cast<float>(x);
            f.z = static_cast<float>(z);
            f.heading = static_cast<float>(heading);
            f.facing = static_cast<float>(facing);
            f.pose = stance_mix(from, to, static_cast<float>(eased(p.how, t)));
            double v = v0 + (v1 - v0) * t, w = w0 + (w1 - w0) * t;
            f.lean = p.air ? 0.0f : static_cast<float>(lean_of(v, w));
            out.push_back(f);
            aloft.push_back(p.air);
        }
        // Exact totals: the spin integrated over the phase, the eased turn in full.
        facing = face0 + p.frames * (s0 + s1) / 2 + p.face;
        out.back().facing = static_cast<float>(facing);
        pose = to;
        speed = v1, turn = w1, spin = s1;
    }
    // Flights: from the last frame on the ice to the frame she lands, a parabola of the
    // height her air time gives.
    const int n = static_cast<int>(out.size());
    for (int a = 0; a < n; ++a) {
        if (!aloft[a]) continue;
        int from = a - 1, to = a;
        while (to < n && aloft[to]) ++to;
        // The frame she lands on is the flight's last (a take-off ends there).
        int last = to - 1;
        double air = last - from;
        double top = gravity / skater_scale * air * air / 8;
        for (int f = from + 1; f < last; ++f) {
            double u = (f - from) / air;
            out[f].height = static_cast<float>(4 * top * u * (1 - u));
        }
        out[last].height = 0;
        a = last;
    }
    return out;
}

void timeline_end_at(std::vector<move_frame>& frames, const move_frame& end) {
    const std::size_t n = frames.size();
    if (n < 2) return;
    // How far along her way each frame is, from 0 at the first to 1 at the last.
    std::vector<double> along(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        along[i] =
            along[i - 1] + std::hypot(frames[i].x - frames[i - 1].x, frames[i].z - frames[i - 1].z);
    const double total = along[n - 1];
    for (std::size_t i = 0; i < n; ++i)
        along[i] = total > 1e-6 ? along[i] / total : static_cast<double>(i) / (n - 1);
    // The path turns with the heading (about the first frame's spot, the move's origin); what
    // is left over after the turn is a shift.
    const move_frame last = frames[n - 1];
    const double turn = end.heading - last.heading;
    auto turned = [](double x, double z, double deg, double& ox, double& oz) {
        const double a = deg * pi / 180, c = std::cos(a), s = std::sin(a);
        ox = x * c + z * s;
        oz = z * c - x * s;
    };
    double lx = 0, lz = 0;
    turned(last.x, last.z, turn, lx, lz);
    const double dx = end.x - lx, dz = end.z - lz;
    const double dface = end.facing - last.facing;
    for (std::size_t i = 1; i < n; ++i) {
        const double w = along[i];
        double x = 0, z = 0;
        turned(frames[i].x, frames[i].z, turn * w, x, z);
        frames[i].x = static_cast<float>(x + dx * w);
        frames[i].z = static_cast<float>(z + dz * w);
        frames[i].heading = static_cast<float>(frames[i].heading + turn * w);
        frames[i].facing = static_cast<float>(frames[i].facing + dface * w);
    }
}
