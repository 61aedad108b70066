/*
 * Checks the matrix, angle, vector, random and string helpers on small inputs with known answers.
 * Matrices hold three rows of four floats, with the translation in elements 3, 7 and 11. Many
 * checks compare two routes to one result, such as a product against two transforms in turn, or a
 * matrix times its inverse against the identity. Several calls pass the same object as input and
 * output, because the helpers must allow that. The matrix builders take radians, while
 * angle_wrap180 works in degrees.
 */
#include "engine/scene/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An eps of 0 demands equal elements, which the in-place and identity checks rely on.
void expect_matrix_near(const matrix& a, const matrix& b, float eps = 1e-5f) {
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

// Builds a turn and a move, then doubles the first column, so a step of 1 along local x comes out
// with length 2.
matrix sample_matrix() {
    matrix m;
    vec ang = {0.3f, -1.1f, 0.7f, 0};
    vec pos = {4, -2, 9, 1};
    matrix_from_angles_pos(ang, pos, m);
    m.m[0] *= 2.0f; // a scale, so the inverse is not just the transpose
    m.m[4] *= 2.0f;
    m.m[8] *= 2.0f;
    return m;
}

TEST(math, mul_into_first_operand_matches_separate_output) {
    matrix a = sample_matrix(), b, sep;
    vec ang = {1.0f, 0.2f, -0.4f, 0};
    vec pos = {-3, 5, 1, 1};
    matrix_from_angles_pos(ang, pos, b);
    matrix_mul(a, b, sep);
    // The output is also the first operand. Writing an element before the old row has been read
    // would spoil the later sums, and the zero tolerance below would show it.
    matrix_mul(a, b, a);
    expect_matrix_near(a, sep, 0);
    // a * b applies b first.
    vec p = {1, 2, 3, 1}, viab, direct;
    matrix_transform(b, p, viab);
    // a now holds the product, so a fresh sample_matrix stands in for the old a.
    matrix_transform(sample_matrix(), viab, viab);
    matrix_transform(sep, p, direct);
    EXPECT_NEAR(viab.x, direct.x, 1e-4f);
    EXPECT_NEAR(viab.y, direct.y, 1e-4f);
    EXPECT_NEAR(viab.z, direct.z, 1e-4f);
}

TEST(math, angle_builders) {
    matrix m;
    matrix_from_angles({0, 0, 0, 0}, m);
    expect_matrix_near(m, matrix_identity, 0);

    // A heading of a quarter turn takes +z to +x, and p is both input and output.
    matrix_from_angles({0, 1.5707963f, 0, 0}, m);
    vec p = {0, 0, 1, 1};
    matrix_transform(m, p, p);
    EXPECT_NEAR(p.x, 1, 1e-6f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 0, 1e-6f);

    // Bank acts first, then pitch, then heading; the inverse undoes it.
    vec ang = {0.4f, 1.2f, -0.9f, 0};
    matrix f, inv, prod;
    matrix_from_angles(ang, f);
    matrix_from_angles_inv(ang, inv);
    matrix_mul(f, inv, prod);
    expect_matrix_near(prod, matrix_identity);

    // matrix_view is the inverse of matrix_from_angles_pos with the same arguments.
    vec pos = {10, -20, 30, 1};
    matrix v, fp;
    matrix_view(ang, pos, v);
    matrix_from_angles_pos(ang, pos, fp);
    matrix_mul(v, fp, prod);
    expect_matrix_near(prod, matrix_identity, 1e-4f);
}

TEST(math, invert_and_transpose) {
    matrix m = sample_matrix(), inv = sample_matrix(), prod;
    matrix_invert(inv);
    matrix_mul(m, inv, prod);
    expect_matrix_near(prod, matrix_identity, 1e-4f);

    matrix rot, t, i;
    matrix_from_angles_pos({0.5f, -0.2f, 1.3f, 0}, {7, 8, 9, 1}, rot);
    t = rot;
    // Only the 3x3 part is transposed; the translation 7, 8, 9 has to stay where it was.
    matrix_transpose3(t);
    EXPECT_EQ(t.m[3], 7);
    EXPECT_EQ(t.m[7], 8);
    EXPECT_EQ(t.m[11], 9);
    // A transpose equals the inverse only for a pure rotation, so the translation is cleared
    // before the two are compared.
    rot.m[3] = rot.m[7] = rot.m[11] = 0;
    i = rot;
    matrix_invert(i);
    t.m[3] = t.m[7] = t.m[11] = 0;
    expect_matrix_near(t, i);
    EXPECT_NEAR(matrix_det(rot), 1.0f, 1e-5f);
}

TEST(math, stack_balances) {
    mstack_reset();
    matrix m = sample_matrix();
    // The reset leaves one identity entry, so 50 + 1 pushes make 52 and 51 pops lead back to that
    // entry, which must be unchanged.
    for (int i = 0; i < 50; ++i) mstack_push_mul(m);
    mstack_push(m);
    EXPECT_EQ(mstack.count, 52);
    for (int i = 0; i < 51; ++i) mstack_pop();
    EXPECT_EQ(mstack.count, 1);
    expect_matrix_near(*mstack.top, matrix_identity, 0);
}

TEST(math, scalar_utilities) {
    struct {
        float in, out;
    } wraps[] = {{540, 180}, {-540, -180}, {181, -179}, {-181, 179}, {180, 180}, {45, 45}};
    // Whole turns are taken off or added: 540 - 360 = 180 and 181 - 360 = -179. Both ends of the
    // range, 180 and -180, are legal results.
    for (auto& w : wraps) EXPECT_FLOAT_EQ(angle_wrap180(w.in), w.out) << w.in;
    // Values from damaged files end in range too, instead of looping for ever.
    float far = angle_wrap180(-3e30f);
    EXPECT_GE(far, -180);
    EXPECT_LE(far, 180);

    // The plain arc tangent here is just above -pi; adding a full turn puts it just above pi.
    double a = atan2_positive(-0.0001, -1);
    EXPECT_GT(a, pi);
    EXPECT_LT(a, pi + 0.001);
    a = atan2_positive(-0.0001, 1);
    EXPECT_LT(a, 2 * pi);
    EXPECT_GT(a, 2 * pi - 0.001);
    EXPECT_EQ(atan2_positive(0, 1), 0.0);

    EXPECT_FLOAT_EQ(remap_linear(0, 10, 5, 100, 200), 150);
    // Input beyond the source range is extended, not clamped: 20 is twice the range, giving 100 +
    // 2 * 100 = 300.
    EXPECT_FLOAT_EQ(remap_linear(0, 10, 20, 100, 200), 300);

    // The draws are random, so only the bounds are checked: rand_int(n) stays within 0 to n - 1
    // and rand_unit stays below 1.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(rand_int(1), 0);
        EXPECT_LT(rand_int(1 << 24), 1 << 24);
        int r = rand_int(32);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 31);
        float u = rand_unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }

    char buf[8] = "xxxxxxx";
    // The size counts the terminator, so 5 keeps four characters and 1 leaves an empty string.
    copy_bounded(buf, "abcdefghij", 5);
    EXPECT_STREQ(buf, "abcd");
    copy_bounded(buf, "abc", 1);
    EXPECT_STREQ(buf, "");
}

TEST(math, arrays_and_vectors) {
    vec in[3] = {{1, 2, 3, 7}, {4, 5, 6, 8}, {-1, 0, 2, 9}};
    vec out[3] = {{0, 0, 0, 5}, {0, 0, 0, 5}, {0, 0, 0, 5}};
    matrix m = sample_matrix();
    matrix_transform_array(m, in, out, 0);
    EXPECT_EQ(out[0].x, 0); // a count of 0 touches nothing
    matrix_transform_array(m, in, out, 3);
    for (int i = 0; i < 3; ++i) {
        vec one;
        matrix_transform(m, in[i], one);
        EXPECT_FLOAT_EQ(out[i].x, one.x);
        EXPECT_FLOAT_EQ(out[i].z, one.z);
        EXPECT_EQ(out[i].w, 5); // w is left alone
    }
    vec p[1] = {{2, 4, 4, 1}};
    // The array is projected in place: x = 100 * 2 / 4 = 50, y = 50 * 4 / 4 = 50, and z becomes 1
    // / 4.
    project_array(p, 100, 50, p, 1);
    EXPECT_FLOAT_EQ(p[0].x, 50);
    EXPECT_FLOAT_EQ(p[0].y, 50);
    EXPECT_FLOAT_EQ(p[0].z, 0.25f);

    vec a = {1, 0, 0, 0}, b = {0, 1, 0, 0}, c;
    vec_cross(a, b, c);
    EXPECT_EQ(c.z, 1);
    vec n;
    // The length is 5, so x becomes 3 / 5 = 0.6, and the dot product with the x axis below gives
    // the same number.
    vec_normalize({3, 0, 4, 0}, n);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(vec_length({3, 0, 4, 0}), 5);
    float d;
    vec_dot(a, n, &d);
    EXPECT_FLOAT_EQ(d, 0.6f);
    EXPECT_FLOAT_EQ(hypot2(3, 4), 5);
    EXPECT_FLOAT_EQ(sumsq2(3, 4), 25);
}

} // namespace
