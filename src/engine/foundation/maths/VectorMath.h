#pragma once
// Three-component float vectors, interpolation along 18 easing curves, cubic Bezier points and scalar
// remapping. Arithmetic is single precision.

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
};

// a + (b - a) * f(t) per component along easing curve curveType (0 to 17; an unknown type is linear), t
// clamped to [0, 1] first.
Vector3 vec3Interpolate(const Vector3& a, const Vector3& b, float t, int curveType);
// Cubic Bezier point from end points p0, p1 and tangents d0, d1 given as offsets from them (control points
// p0, p0 + d0, p1 - d1, p1), by repeated linear interpolation; t clamped to [0, 1].
Vector3 vec3Bezier(const Vector3& p0, const Vector3& d0, const Vector3& p1, const Vector3& d1, float t);
// True when p and q are strictly closer than r (squared distances compared).
bool vec3IsWithin(const Vector3& p, const Vector3& q, float r);
// v divided by its length; the zero vector stays zero.
Vector3 vec3Normalize(const Vector3& v);
// Euclidean length of v.
float vec3Length(const Vector3& v);
// Distance between p and q.
float vec3Distance(const Vector3& p, const Vector3& q);
// a + (b - a) * (x - x0) / (x1 - x0), not clamped; a when x0 == x1.
float mapRange(float a, float b, float x0, float x1, float x);
// mapRange with the fraction clamped to [0, 1], so it never extrapolates.
float mapRangeClamped(float a, float b, float x0, float x1, float x);
// (x - x0) / (x1 - x0) clamped to [0, 1]; 0 when x0 == x1.
float inverseLerpClamped(float x0, float x1, float x);
// a + (b - a) * t with t clamped to [0, 1].
float lerpClamped(float a, float b, float t);
