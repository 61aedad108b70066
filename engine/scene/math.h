#pragma once
// Vector and matrix arithmetic of the engine: affine 3 x 4 matrices stored row by row,
// points as column vectors multiplied on the right, so matrix_mul(a, b) applies b first.
// Angles given to these routines are radians; scene data keeps degrees (deg_to_rad).
#include "app/numbers.h"
#include "engine/model/body.h" // vec

struct matrix {
    float m[12];
};

constexpr float deg_to_rad = static_cast<float>(pi / 180);
// Not the float nearest 180 / pi (57.29578018) but 57.295784: angles turned back into degrees
// have always been scaled by this one.
constexpr float rad_to_deg = 57.295784f;

extern const matrix matrix_identity;

// Point and array transforms; in and out may be the same storage.
void matrix_transform(const matrix& m, const vec& in, vec& out);
void matrix_transform_array(const matrix& m, const vec* in, vec* out, int count);
void project_array(const vec* in, float sx, float sy, vec* out, int count);

// out = a * b. out may be a, never b.
void matrix_mul(const matrix& a, const matrix& b, matrix& out);
void matrix_rotx(float angle, matrix& m);
void matrix_roty(float angle, matrix& m);
void matrix_rotz(float angle, matrix& m);
void matrix_from_angles(const vec& angles, matrix& out);
void matrix_from_angles_inv(const vec& angles, matrix& out);
void matrix_from_angles_pos(const vec& angles, const vec& pos, matrix& out);
void matrix_view(const vec& angles, const vec& pos, matrix& out);
float matrix_det(const matrix& m);
void matrix_invert(matrix& m);
void matrix_transpose3(matrix& m);

// The matrix stack shared by every tree walk. It does not test for overflow: the walks
// keep it within the depth of a scene tree (the reader refuses deeper trees).
constexpr int mstack_size = 100;
struct matrix_stack {
    matrix entry[mstack_size];
    int count;
    matrix* top;
};
extern matrix_stack mstack;
void mstack_reset();
void mstack_push_mul(const matrix& local);
void mstack_push(const matrix& m);
void mstack_pop();

void vec_cross(const vec& a, const vec& b, vec& out);
float vec_dot(const vec& a, const vec& b);
void vec_dot(const vec& a, const vec& b, float* out);
float vec_length(const vec& a);
void vec_normalize(const vec& in, vec& out);
// Component arithmetic, all four components alike, for code that builds geometry by value.
inline vec operator+(const vec& a, const vec& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline vec operator-(const vec& a, const vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline vec operator*(const vec& a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
// hypot2 and atan2_positive come with app/numbers.h; the object reader uses them too.
float sumsq2(float a, float b);
float angle_wrap180(float degrees);
float remap_linear(float a, float b, float c, float d, float e);
int rand_int(int n);
float rand_unit();
void copy_bounded(char* dst, const char* src, int size);
