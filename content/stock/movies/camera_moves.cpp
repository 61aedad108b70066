/*
 * Turns a skater's position and travel into camera placements, and supplies the frame timing and
 * tinting that the movies' draw functions share. A shot's prepare step reads the travel heading
 * once; each picture then poses her, aims at her, shoots and may wash the result. Headings share
 * one convention, so a travel heading can be offset and passed straight to the aiming.
 */
#include "content/stock/movies/camera_moves.h"

#include "app/tunables/rink.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float beyond_boards = 60;
}

vec orbit(const vec& at, float heading, float distance, float height) {
    const float a = heading * 3.14159265f / 180.0f;
    return {at.x + std::sin(a) * distance, at.y + height, at.z + std::cos(a) * distance, 1};
}

void aim_from_stands(const vec& at, float heading, float height, float framing) {
    const float a = heading * 3.14159265f / 180.0f;
    const float dx = std::sin(a), dz = std::cos(a);
    // Where the line leaves the skating bounds, then a little further out.
    float t = 1e9f;
    // Directions nearly parallel to an edge are skipped, avoiding a division by almost zero; (dx,
    // dz) has unit length, so at least one edge still applies.
    if (dx > 1e-4f) t = std::min(t, (rinkmaxx - at.x) / dx);
    if (dx < -1e-4f) t = std::min(t, (rinkminx - at.x) / dx);
    if (dz > 1e-4f) t = std::min(t, (rinkmaxz - at.z) / dz);
    if (dz < -1e-4f) t = std::min(t, (rinkminz - at.z) / dz);
    t = std::max(t, 0.0f) + beyond_boards;
    const vec eye = {at.x + dx * t, height, at.z + dz * t, 1};
    const float ex = eye.x - at.x, ey = eye.y - at.y, ez = eye.z - at.z;
    const float distance = std::sqrt(ex * ex + ey * ey + ez * ez);
    stage_aim(eye, at, 3.2f * distance / framing);
}
float travel_heading(const stage_skater& s) {
    if (!s.loco) return 0;
    // Leaves her posed at the last frame, so pose her again before shooting.
    stage_pose(s, s.first);
    const vec a = stage_where(s.loco);
    stage_pose(s, s.last);
    const vec b = stage_where(s.loco);
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx * dx + dz * dz < 1) return 0;
    return std::atan2(dx, dz) * 180.0f / 3.14159265f;
}

float ease(float t) {
    // Callers rely on this clamp: the intro passes t * 4.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void wash(canvas& picture, colour c, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // The weights k and 256 - k sum to 256: at amount 0.5, 200 towards 40 gives 120.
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
    // Dividing by count - 1 makes the final picture land exactly on last.
    return first + (last - first) * local / (count - 1);
}
