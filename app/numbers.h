#pragma once
// The circle constants, for the engine and the content builder alike, and the two angle
// helpers built on them that the object reader and the scene maths share. pi is the
// standard library's; pi_f is its nearest float, for float expressions (a double pi in them
// would change their results).
#include <cmath>
#include <numbers>

constexpr double pi = std::numbers::pi;
constexpr float pi_f = std::numbers::pi_v<float>;

// 2 pi cut to eleven decimals, 6.28318530718 (2 * pi is 6.283185307179586): what the angle
// routines add to a negative angle and what the LWO texture projections divide angles by.
// Their results are built on this value, so it stays as it is.
constexpr double two_pi_11 = 6.28318530718;

// atan2 turned non-negative: a negative angle has two_pi_11 added, not 2 pi.
inline double atan2_positive(double y, double x) {
    double a = std::atan2(y, x);
    if (a < 0) a += two_pi_11;
    return a;
}

// The length of (a, b), squared and rooted in float (std::hypot rounds differently).
inline float hypot2(float a, float b) {
    return std::sqrt(a * a + b * b);
}
