#include "engine/foundation/maths/Matrix4.h"

#include <cmath>

namespace {

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Matrix4 identity() {
    Matrix4 m;
    matrixIdentity(m);
    return m;
}

// Determinant of the 2 x 2 minor formed by rows r0, r1 and columns c0, c1, in double precision.
double minor2(const Matrix4& m, int r0, int r1, int c0, int c1) {
    return double(m.m[r0][c0]) * m.m[r1][c1] - double(m.m[r0][c1]) * m.m[r1][c0];
}

}  // namespace

void matrixIdentity(Matrix4& m) {
    m = Matrix4{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
}

Matrix4 matrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

bool matrixInverse(Matrix4& out, const Matrix4& m) {
    // Laplace expansion by complementary minors: the 2 x 2 minors of the top two rows (s) pair with those
    // of the bottom two rows (c) to give the determinant and every cofactor.
    const double s0 = minor2(m, 0, 1, 0, 1), s1 = minor2(m, 0, 1, 0, 2), s2 = minor2(m, 0, 1, 0, 3);
    const double s3 = minor2(m, 0, 1, 1, 2), s4 = minor2(m, 0, 1, 1, 3), s5 = minor2(m, 0, 1, 2, 3);
    const double c5 = minor2(m, 2, 3, 2, 3), c4 = minor2(m, 2, 3, 1, 3), c3 = minor2(m, 2, 3, 1, 2);
    const double c2 = minor2(m, 2, 3, 0, 3), c1 = minor2(m, 2, 3, 0, 2), c0 = minor2(m, 2, 3, 0, 1);
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double k = 1.0 / det;
    const auto& a = m.m;
    const double adj[4][4] = {
        {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
         a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
        {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
         -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
        {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
         a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
        {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
         -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(adj[i][j] * k);
    return true;
}

Matrix4 matrixScaling(float sx, float sy, float sz) {
    Matrix4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix4 matrixTranslation(float x, float y, float z) {
    Matrix4 r = identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 matrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Row-vector rotations about z (roll), x (pitch) and y (yaw), applied in that order.
    const float cr = std::cos(roll), sr = std::sin(roll);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    Matrix4 rz = identity(), rx = identity(), ry = identity();
    rz.m[0][0] = cr, rz.m[0][1] = sr, rz.m[1][0] = -sr, rz.m[1][1] = cr;
    rx.m[1][1] = cp, rx.m[1][2] = sp, rx.m[2][1] = -sp, rx.m[2][2] = cp;
    ry.m[0][0] = cy, ry.m[0][2] = -sy, ry.m[2][0] = sy, ry.m[2][2] = cy;
    return matrixMultiply(matrixMultiply(rz, rx), ry);
}

Matrix4 matrixPerspectiveLH(float w, float h, float zn, float zf) {
    Matrix4 r;
    r.m[0][0] = 2.0f * zn / w;
    r.m[1][1] = 2.0f * zn / h;
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1.0f;  // w' = z, for the divide by depth
    r.m[3][2] = zn * zf / (zn - zf);
    return r;
}

Matrix4 matrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    // Camera axes in world space: z towards the target, x to the right, y up; the matrix is their transpose
    // with the eye moved to the origin.
    const Vector3 zAxis = vec3Normalize(at - eye);
    const Vector3 xAxis = vec3Normalize(cross(up, zAxis));
    const Vector3 yAxis = cross(zAxis, xAxis);
    Matrix4 r;
    const Vector3 axes[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
        r.m[3][c] = -dot(axes[c], eye);
    }
    r.m[3][3] = 1.0f;
    return r;
}

Vector3 vec3TransformCoord(const Vector3& v, const Matrix4& m) {
    float out[4];
    for (int j = 0; j < 4; ++j) out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
    if (out[3] == 0.0f) return {};
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}
