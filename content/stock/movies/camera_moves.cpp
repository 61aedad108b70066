#include "content/stock/movies/camera_moves.h"

#include "app/tunables/rink.h"

#include <algorithm>
#include <cmath>

vec orbit(const vec& at, float heading, float distance, float height) {
    const float a = heading * 3.14159265f / 180.0f;
    return {at.x + std::sin(a) * distance, at.y + height, at.z + std::cos(a) * distance, 1};
}

vec inside_rink(const vec& p) {
    return {std::clamp(p.x, rinkminx + rink_margin, rinkmaxx - rink_margin), p.y,
            std::clamp(p.z, rinkminz + rink_margin, rinkmaxz - rink_margin), p.w};
}

float travel_heading(const stage_skater& s) {
    if (!s.loco) return 0;
    stage_pose(s, s.first);
    const vec a = stage_where(s.loco);
    stage_pose(s, s.last);
    const vec b = stage_where(s.loco);
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx * dx + dz * dz < 1) return 0;
    return std::atan2(dx, dz) * 180.0f / 3.14159265f;
}

float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void wash(canvas& picture, colour c, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const int k = static_cast<int>(amount * 256);
    const int cb = c.b * k, cg = c.g * k, cr = c.r * k;
    for (size_t i = 0; i < picture.bgr.size(); i += 3) {
        std::uint8_t* p = &picture.bgr[i];
        p[0] = static_cast<std::uint8_t>((p[0] * (256 - k) + cb) >> 8);
        p[1] = static_cast<std::uint8_t>((p[1] * (256 - k) + cg) >> 8);
        p[2] = static_cast<std::uint8_t>((p[2] * (256 - k) + cr) >> 8);
    }
}

int move_frame(int local, int count, int first, int last) {
    if (count <= 1) return first;
    return first + (last - first) * local / (count - 1);
}
