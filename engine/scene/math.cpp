/*
 * Affine transforms, a stack of accumulated matrices, and small vector, angle, random and string
 * helpers. A matrix keeps rotation and scale in its first three columns and translation in entries
 * 3, 7 and 11. The angle routines start from matrix_identity, let the single-axis routines fill in
 * their entries and join the results with matrix_mul. The stack functions share mstack:
 * mstack_reset must come before the first mstack_push_mul, which multiplies onto the current top,
 * and each mstack_pop undoes one push.
 */
#include "engine/scene/math.h"

#include <cmath>
#include <cstdlib>

const matrix matrix_identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
matrix_stack mstack;

void matrix_transform(const matrix& m, const vec& in, vec& out) {
    float x = in.x, y = in.y, z = in.z;
    const float* a = m.m;
    out.x = a[0] * x + a[1] * y + a[2] * z + a[3];
    out.y = a[4] * x + a[5] * y + a[6] * z + a[7];
    out.z = a[8] * x + a[9] * y + a[10] * z + a[11];
}

void matrix_transform_array(const matrix& m, const vec* in, vec* out, int count) {
    const float m0 = m.m[0], m1 = m.m[1], m2 = m.m[2], m3 = m.m[3];
    const float m4 = m.m[4], m5 = m.m[5], m6 = m.m[6], m7 = m.m[7];
    const float m8 = m.m[8], m9 = m.m[9], m10 = m.m[10], m11 = m.m[11];
    for (int i = 0; i < count; ++i) {
        float x = in[i].x, y = in[i].y, z = in[i].z;
        out[i].x = m0 * x + m1 * y + m2 * z + m3;
        out[i].y = m4 * x + m5 * y + m6 * z + m7;
        out[i].z = m8 * x + m9 * y + m10 * z + m11;
    }
}

void project_array(const vec* in, float sx, float sy, vec* out, int count) {
    for (int i = 0; i < count; ++i) {
        // The depth must not be zero. Its reciprocal is kept as the new z: with sx = 100, the
        // point x = 2, z = 4 gives x = 50, z = 0.25.
        float r = 1.0f / in[i].z;
        float x = in[i].x, y = in[i].y;
        out[i].x = sx * x * r;
        out[i].y = sy * y * r;
        out[i].z = r;
    }
}

void matrix_mul(const matrix& a, const matrix& b, matrix& out) {
    const float* B = b.m;
    for (int r = 0; r < 3; ++r) {
        // The row of a is read before the row of out is written, so out may alias a.
        float a0 = a.m[4 * r], a1 = a.m[4 * r + 1], a2 = a.m[4 * r + 2], a3 = a.m[4 * r + 3];
        float* o = &out.m[4 * r];
        o[0] = a0 * B[0] + a1 * B[4] + a2 * B[8];
        o[1] = a0 * B[1] + a1 * B[5] + a2 * B[9];
        o[2] = a0 * B[2] + a1 * B[6] + a2 * B[10];
        // The bottom row is taken as 0 0 0 1, so a's own translation is added in this column
        // alone.
        o[3] = a0 * B[3] + a1 * B[7] + a2 * B[11] + a3;
    }
}

// Writes just the four entries that the angle changes, so m must hold the identity beforehand; the
// y and z versions work the same way.
void matrix_rotx(float angle, matrix& m) {
    float s = std::sin(angle), c = std::cos(angle);
    m.m[5] = c;
    m.m[6] = -s;
    m.m[9] = s;
    m.m[10] = c;
}

void matrix_roty(float angle, matrix& m) {
    float s = std::sin(angle), c = std::cos(angle);
    m.m[0] = c;
    m.m[2] = s;
    m.m[8] = -s;
    m.m[10] = c;
}

void matrix_rotz(float angle, matrix& m) {
    float s = std::sin(angle), c = std::cos(angle);
    m.m[0] = c;
    m.m[1] = -s;
    m.m[4] = s;
    m.m[5] = c;
}

// Builds ry * rx * rz, so a point is turned about z first, then x, then y.
void matrix_from_angles(const vec& angles, matrix& out) {
    matrix rx = matrix_identity, ry = matrix_identity, rz = matrix_identity, t;
    matrix_rotx(angles.x, rx);
    matrix_roty(angles.y, ry);
    matrix_rotz(angles.z, rz);
    matrix_mul(ry, rx, t);
    matrix_mul(t, rz, out);
}

// Negated angles in the reverse order undo matrix_from_angles exactly, without a division.
void matrix_from_angles_inv(const vec& angles, matrix& out) {
    matrix rx = matrix_identity, ry = matrix_identity, rz = matrix_identity, t;
    matrix_rotx(-angles.x, rx);
    matrix_roty(-angles.y, ry);
    matrix_rotz(-angles.z, rz);
    matrix_mul(rz, rx, t);
    matrix_mul(t, ry, out);
}

void matrix_from_angles_pos(const vec& angles, const vec& pos, matrix& out) {
    matrix_from_angles(angles, out);
    out.m[3] = pos.x;
    out.m[7] = pos.y;
    out.m[11] = pos.z;
}

// Moves the viewpoint to the origin first and then undoes its rotation, which is the inverse of
// matrix_from_angles_pos.
void matrix_view(const vec& angles, const vec& pos, matrix& out) {
    matrix r, tr = matrix_identity, rt;
    matrix_from_angles_inv(angles, r);
    tr.m[3] = -pos.x;
    tr.m[7] = -pos.y;
    tr.m[11] = -pos.z;
    matrix_mul(r, tr, rt);
    out = rt;
}

float matrix_det(const matrix& a) {
    const float* m = a.m;
    return (m[5] * m[10] - m[9] * m[6]) * m[0] - (m[10] * m[4] - m[6] * m[8]) * m[1] +
           (m[9] * m[4] - m[5] * m[8]) * m[2];
}

// Cofactors over the determinant, read from a copy because the result overwrites a. A zero
// determinant divides by zero, so the matrix must not be singular.
void matrix_invert(matrix& a) {
    const matrix o = a;
    const float* m = o.m;
    float det = matrix_det(o);
    float* n = a.m;
    n[0] = (m[5] * m[10] - m[9] * m[6]) / det;
    n[1] = -(m[1] * m[10] - m[9] * m[2]) / det;
    n[2] = (m[1] * m[6] - m[2] * m[5]) / det;
    n[4] = -(m[4] * m[10] - m[8] * m[6]) / det;
    n[5] = (m[0] * m[10] - m[2] * m[8]) / det;
    n[6] = -(m[0] * m[6] - m[2] * m[4]) / det;
    n[8] = (m[4] * m[9] - m[8] * m[5]) / det;
    n[9] = -(m[0] * m[9] - m[1] * m[8]) / det;
    n[10] = (m[0] * m[5] - m[1] * m[4]) / det;
    // The inverse translation is the old one negated and passed through the inverted 3 x 3 part,
    // which must be complete by now.
    float tx = -m[3], ty = -m[7], tz = -m[11];
    n[3] = n[0] * tx + n[1] * ty + n[2] * tz;
    n[7] = n[4] * tx + n[5] * ty + n[6] * tz;
    n[11] = n[8] * tx + n[9] * ty + n[10] * tz;
}

// Leaves the translation column alone. For a pure rotation this gives the inverse of the 3 x 3
// part.
void matrix_transpose3(matrix& a) {
    float* m = a.m;
    float t;
    t = m[1], m[1] = m[4], m[4] = t;
    t = m[2], m[2] = m[8], m[8] = t;
    t = m[6], m[6] = m[9], m[9] = t;
}

void mstack_reset() {
    mstack.entry[0] = matrix_identity;
    mstack.count = 1;
    mstack.top = &mstack.entry[0];
}

// count is the next free slot and top is the entry below it, so the product lands above its parent
// and the parent stays intact for the pop.
void mstack_push_mul(const matrix& local) {
    matrix_mul(*mstack.top, local, mstack.entry[mstack.count]);
    mstack.top = &mstack.entry[mstack.count];
    mstack.count++;
}

void mstack_push(const matrix& m) {
    mstack.entry[mstack.count] = m;
    mstack.top = &mstack.entry[mstack.count];
    mstack.count++;
}

// The base entry must stay: popping it would leave top pointing before the array.
void mstack_pop() {
    mstack.count--;
    mstack.top = &mstack.entry[mstack.count - 1];
}

void vec_cross(const vec& a, const vec& b, vec& out) {
    float x = a.y * b.z - a.z * b.y;
    float y = a.z * b.x - a.x * b.z;
    float z = a.x * b.y - a.y * b.x;
    out.x = x;
    out.y = y;
    out.z = z;
}

float vec_dot(const vec& a, const vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
void vec_dot(const vec& a, const vec& b, float* out) {
    *out = vec_dot(a, b);
}
float vec_length(const vec& a) {
    return std::sqrt(vec_dot(a, a));
}

void vec_normalize(const vec& in, vec& out) {
    // A zero vector gives infinities here; callers pass non-zero vectors.
    float r = 1.0f / std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
    out.x = in.x * r;
    out.y = in.y * r;
    out.z = in.z * r;
}

float sumsq2(float a, float b) {
    return a * a + b * b;
}

// Brings degrees into -180..180 with both ends kept: 270 becomes -90, and 180 stays 180.
float angle_wrap180(float d) {
    if (!std::isfinite(d)) return d; // the loops below would never end
    // Far out, a step of 360 no longer changes a float: bring it near first.
    if (d > 1e6f || d < -1e6f) d = std::fmod(d, 360.0f);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// Maps c from the range a..b onto d..e without clamping: (0, 10, 5, 100, 200) gives 150. a and b
// must differ.
float remap_linear(float a, float b, float c, float d, float e) {
    return d + (c - a) * (e - d) / (b - a);
}

// Scales 15 random bits to 0..n-1 for a positive n: with n = 10, the highest draw 32767 gives
// 327670 >> 15 = 9.
int rand_int(int n) {
    // In 64 bits: a large n would overflow the product.
    return static_cast<int>((static_cast<long long>(std::rand() & 0x7fff) * n) >> 15);
}
// The factor is 1/32768, so the result can be 0 but stays below 1.
float rand_unit() {
    return (std::rand() & 0x7fff) * 0.000030517578125f;
}

// Cuts the text to fit and terminates it: size 4 turns "hello" into "hel". A size of zero or less
// leaves dst untouched.
void copy_bounded(char* dst, const char* src, int size) {
    if (size <= 0) return;
    int i = 0;
    for (; i < size - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = '\0';
}
