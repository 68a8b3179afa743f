#pragma once
// 4 x 4 float matrices for row vectors: a point v maps to v x M, so the translation sits in the last row and
// M = A x B applies A first. Coordinates are left-handed (+z points into the screen).
#include "engine/foundation/maths/VectorMath.h"

struct Matrix4 {
    float m[4][4] = {};  // m[row][column]; a new matrix is all zeros, not the identity

    constexpr bool operator==(const Matrix4&) const = default;
};

// Sets m to the identity.
void matrixIdentity(Matrix4& m);
// a x b: a point transformed by the result is transformed by a, then by b.
Matrix4 matrixMultiply(const Matrix4& a, const Matrix4& b);
// Writes the inverse of m into out and returns true; returns false and leaves out unchanged when m is
// singular.
bool matrixInverse(Matrix4& out, const Matrix4& m);
// Scaling by sx, sy, sz along the axes.
Matrix4 matrixScaling(float sx, float sy, float sz);
// Translation by (x, y, z).
Matrix4 matrixTranslation(float x, float y, float z);
// Rotation by roll about z, then pitch about x, then yaw about y (radians; positive angles turn clockwise
// when looking from the positive axis towards the origin).
Matrix4 matrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// Left-handed perspective projection with a view volume of width w and height h at the near plane zn and
// the far plane zf; depth maps to 0 at zn and 1 at zf.
Matrix4 matrixPerspectiveLH(float w, float h, float zn, float zf);
// Left-handed view matrix for an eye at eye looking at at, with up giving the upward direction.
Matrix4 matrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// (v, 1) x m, divided by the resulting w; the zero vector when w is 0.
Vector3 vec3TransformCoord(const Vector3& v, const Matrix4& m);
