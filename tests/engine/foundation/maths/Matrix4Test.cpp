/*
 * Checks the matrix functions against results worked out by hand. Vectors are rows multiplied from
 * the left, so in matrixMultiply(a, b) the effect of a comes first and a translation sits in the
 * last row. The rows helper writes expected matrices as they look on paper, and the two
 * near-comparisons report the element or component that differs. Later tests build on the earlier
 * ones: the camera and inverse cases are products of scalings, rotations and translations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/maths/Matrix4.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

// Fills the matrix row by row; the lists must not exceed four rows of four, since the indexes are
// not checked.
Matrix4 rows(std::initializer_list<std::initializer_list<float>> r) {
    Matrix4 m;
    int i = 0;
    for (const auto& row : r) {
        int j = 0;
        for (float v : row) m.m[i][j++] = v;
        ++i;
    }
    return m;
}

// A tolerance of 0 asks for equal values, though 0 and -0 still match.
void expectMatrixNear(const Matrix4& got, const Matrix4& want, float tol, const char* what) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got.m[i][j], want.m[i][j], tol) << what << " [" << i << "][" << j << "]";
}

void expectVecNear(const Vector3& got, const Vector3& want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

Matrix4 identity() {
    Matrix4 m;
    matrixIdentity(m);
    return m;
}

}  // namespace

TEST(Matrix4, IdentityOverwritesEveryElement) {
    // Starts full of nines so that an element left unwritten would show.
    Matrix4 m = rows({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
    matrixIdentity(m);
    EXPECT_EQ(m, rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
}

TEST(Matrix4, MultiplyAppliesTheLeftMatrixFirst) {
    const Matrix4 a = rows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const Matrix4 b = rows({{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // The two orders differ: the top left is 1*1 + 2*3 = 7 here, while in b x a the 7 moves to
    // [1][1] as 3*2 + 1*1.
    EXPECT_EQ(matrixMultiply(a, b), rows({{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
    EXPECT_EQ(matrixMultiply(b, a), rows({{1, 2, 0, 0}, {3, 7, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));

    // Scale then move, and move then scale: the translation row is scaled only in the second.
    const Matrix4 s = matrixScaling(2, 3, 4), t = matrixTranslation(1, 2, 3);
    EXPECT_EQ(matrixMultiply(s, t), rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}));
    EXPECT_EQ(matrixMultiply(t, s), rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}}));
    // (1, 1, 1) is scaled to (2, 3, 4), then moved by (1, 2, 3).
    expectVecNear(vec3TransformCoord({1, 1, 1}, matrixMultiply(s, t)), {3, 5, 7}, 0, "scale then move");
}

TEST(Matrix4, YawPitchRollTurnsAxesInTheRightOrder) {
    // Roll about z first, then pitch about x, then yaw about y.
    const struct {
        float yaw, pitch, roll;
        Vector3 in, out;
    } cases[] = {
        {kHalfPi, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {kHalfPi, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {0, kHalfPi, 0, {0, 1, 0}, {0, 0, 1}},
        {0, kHalfPi, 0, {0, 0, 1}, {0, -1, 0}},
        {0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        {kHalfPi, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},  // yaw first would give (0, 0, -1)
        {kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},  // yaw first would give (0, 0, 1)
        {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
    };
    // The rows with two angles fix the order. With yaw and pitch both a quarter turn, (0, 1, 0) is
    // pitched to (0, 0, 1) and then yawed to (1, 0, 0).
    for (const auto& c : cases) {
        Matrix4 r = matrixRotationYawPitchRoll(c.yaw, c.pitch, c.roll);
        expectVecNear(vec3TransformCoord(c.in, r), c.out, 1e-6f, "rotation");
        EXPECT_EQ(r.m[3][3], 1.0f);
    }
}

TEST(Matrix4, PerspectiveAndLookAtGiveTheCameraMapping) {
    // The 2D camera: eye 400 units in front of z = 0, a view volume 2 wide at distance 1, so the plane z = 0
    // spans exactly 800 x 480 units.
    const float aspect = 0.6f;
    const Matrix4 proj = matrixPerspectiveLH(2.0f, 2.0f * aspect, 1.0f, 1048576.0f);
    // Twice the near distance over the width: 2 * 1 / 2 = 1; the height 1.2 gives 1 / 0.6 in the
    // next check.
    EXPECT_FLOAT_EQ(proj.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(proj.m[1][1], 1.0f / aspect);
    // This element copies the view depth into w, so the division in vec3TransformCoord makes far
    // things smaller.
    EXPECT_EQ(proj.m[2][3], 1.0f);
    EXPECT_EQ(proj.m[3][3], 0.0f);
    expectVecNear(vec3TransformCoord({0, 0, 1}, proj), {0, 0, 0}, 1e-6f, "near plane depth 0");
    expectVecNear(vec3TransformCoord({0, 0, 1048576}, proj), {0, 0, 1}, 1e-6f, "far plane depth 1");

    const Matrix4 view = matrixLookAtLH({0, 0, -400}, {0, 0, 0}, {0, 1, 0});
    // The camera already looks along +z with y up, so the view matrix is only a shift by 400, with
    // no rounding.
    expectMatrixNear(view, matrixTranslation(0, 0, 400), 0, "straight look-at");
    const Matrix4 viewProj = matrixMultiply(view, proj);
    // The depth is 400, so x = 400 / 400 = 1 and y = 240 / 0.6 / 400 = 1, the top right corner of
    // the view.
    Vector3 corner = vec3TransformCoord({400, 240, 0}, viewProj);
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
    Vector3 centre = vec3TransformCoord({0, 0, 0}, viewProj);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
}

TEST(Matrix4, LookAtCases) {
    // Each view is the world point as the camera sees it: x to the right, y up, z the depth. In
    // the first case (5, 4, 0) minus the eye (3, 4, -10) gives (2, 0, 10).
    const struct {
        Vector3 eye, at, up, world, view;
    } cases[] = {
        {{3, 4, -10}, {3, 4, 0}, {0, 1, 0}, {5, 4, 0}, {2, 0, 10}},
        // Up vector (sin roll, cos roll, 0) at roll = pi/2: world +x shows upwards.
        {{0, 0, -400}, {0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {0, 10, 400}},
        // Looking along +x from the origin: world +z is to the left (-x in view).
        {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {0, 0, 2}, {-2, 0, 0}},
    };
    for (const auto& c : cases)
        expectVecNear(vec3TransformCoord(c.world, matrixLookAtLH(c.eye, c.at, c.up)), c.view, 1e-5f, "look-at");
}

TEST(Matrix4, TransformCoordDividesByW) {
    Matrix4 m = matrixTranslation(2, 4, 6);
    // The origin now gets w = 2, so the translation (2, 4, 6) comes out halved.
    m.m[3][3] = 2.0f;
    expectVecNear(vec3TransformCoord({0, 0, 0}, m), {1, 2, 3}, 0, "divide by w");
    m.m[3][3] = 0.0f;
    // With w = 0 there is nothing to divide by, and the result must be the zero vector rather than
    // infinities.
    expectVecNear(vec3TransformCoord({0, 0, 0}, m), {0, 0, 0}, 0, "w = 0");
}

TEST(Matrix4, InverseOfHandComputedMatrix) {
    Matrix4 inv;
    ASSERT_TRUE(matrixInverse(inv, matrixMultiply(matrixScaling(2, 4, 8), matrixTranslation(1, 2, 3))));
    // The scales become 1/2, 1/4 and 1/8, and the move is undone in scaled units: -1/2, -2/4 and
    // -3/8.
    expectMatrixNear(inv, rows({{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}}),
                     1e-7f, "inverse");
}

TEST(Matrix4, InverseTimesMatrixIsIdentity) {
    // The projection and the last matrix do not end in a (0, 0, 0, 1) column, so an inverse that
    // took that column for granted would fail here.
    const Matrix4 cases[] = {
        matrixMultiply(matrixMultiply(matrixScaling(2, 0.5f, 3), matrixRotationYawPitchRoll(0.3f, -1.1f, 2.0f)),
                       matrixTranslation(-40, 17, 5)),
        matrixPerspectiveLH(2.0f, 1.2f, 1.0f, 1048576.0f),
        // Translations stay small: a float near 400 alone carries a rounding error above 1e-5.
        matrixLookAtLH({12, -3, -40}, {10, 2, 0}, {0.2f, 0.98f, 0}),
        rows({{4, 7, 2, 3}, {0, 5, 1, 8}, {6, 2, 9, 1}, {3, 8, 4, 2}}),
    };
    for (const Matrix4& m : cases) {
        // The index comes from the element's address, so the loop variable must stay a reference
        // into the array.
        SCOPED_TRACE(testing::Message() << "case " << (&m - cases));
        Matrix4 inv;
        ASSERT_TRUE(matrixInverse(inv, m));
        // Both orders are checked, each to the same tolerance.
        expectMatrixNear(matrixMultiply(m, inv), identity(), 1e-5f, "M x inverse(M)");
        expectMatrixNear(matrixMultiply(inv, m), identity(), 1e-5f, "inverse(M) x M");
    }
}

TEST(Matrix4, SingularMatrixIsRefusedAndOutputKept) {
    // The first matrix flattens y, and the second has a row that is twice another, so neither can
    // be undone.
    const Matrix4 singular[] = {
        matrixScaling(1, 0, 1),
        rows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}}),
        Matrix4{},
    };
    for (const Matrix4& m : singular) {
        // A recognisable translation is put in first, so even a partly written output would show.
        Matrix4 out = matrixTranslation(7, 8, 9);
        EXPECT_FALSE(matrixInverse(out, m));
        EXPECT_EQ(out, matrixTranslation(7, 8, 9));
    }
}
