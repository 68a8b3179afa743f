/*
 * Interpolation, curve and distance helpers for vectors and scalars. vec3Interpolate() clamps t,
 * turns it into a blend factor by curve type and mixes the end points with it; vec3Bezier() is
 * built from six such linear mixes. The scalar range functions hold their result between the ends
 * through clamp01(), except mapRange(), which extrapolates.
 */
#include "engine/foundation/maths/VectorMath.h"

#include <cmath>

namespace {

// Angles use the float nearest to pi; the wobble factors are doubles computed from that same float.
constexpr float kPi = 3.14159265358979323846f;
constexpr double kInv8Pi = 1.0 / (8.0 * static_cast<double>(kPi));
constexpr double kInv4Pi = 1.0 / (4.0 * static_cast<double>(kPi));
constexpr double k3Over8Pi = 3.0 / (8.0 * static_cast<double>(kPi));
constexpr double kInv2Pi = 1.0 / (2.0 * static_cast<double>(kPi));

float clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Linear motion plus factor * sin(2 pi t + phase): the speed swings around 1 and the ends stay fixed.
float wobble(float t, double factor, float phase) {
    // The speed is 1 + 2 pi * factor * cos(2 pi t + phase): a factor of 1/(8 pi) swings it between
    // 0.75 and 1.25, 1/(2 pi) between 0 and 2.
    float s = std::sin(2.0f * kPi * t + phase);
    return static_cast<float>(t + s * factor);
}

float outAndBackLinear(float t) {
    return t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
}

float outAndBackParabola(float t) {
    // u runs from -1 to 1, giving 0 at both ends and 1 in the middle; t = 0.25 gives 1 - 0.25 =
    // 0.75.
    float u = 2.0f * t - 1.0f;
    return 1.0f - u * u;
}

float interpolationCurve(int curveType, float t) {
    // Type 0 stays at the start and types 7 to 9 go out and come back to it; the others run from 0
    // to 1.
    switch (curveType) {
        case 0:
            return 0.0f;
        case 1:
            return t;
        case 2:
            return t * t;
        case 3:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case 4:
            return std::sin(t * kPi / 2.0f);
        // A phase of 3 pi / 2 turns sine into minus cosine, so this is 1 - cos(t pi / 2), a slow
        // start that gathers speed. Type 6 uses the same shift to be slow at both ends.
        case 5:
            return 1.0f + std::sin(t * kPi / 2.0f + 3.0f * kPi / 2.0f);
        case 6:
            return 0.5f + 0.5f * std::sin(t * kPi + 3.0f * kPi / 2.0f);
        case 7:
            return std::sin(t * kPi);
        case 8:
            return outAndBackLinear(t);
        case 9:
            return outAndBackParabola(t);
        // Types 10 to 13 are fastest at the ends and slowest in the middle, with a growing swing;
        // the phase of pi in 14 to 17 reverses that.
        case 10:
            return wobble(t, kInv8Pi, 0.0f);
        case 11:
            return wobble(t, kInv4Pi, 0.0f);
        case 12:
            return wobble(t, k3Over8Pi, 0.0f);
        case 13:
            return wobble(t, kInv2Pi, 0.0f);
        case 14:
            return wobble(t, kInv8Pi, kPi);
        case 15:
            return wobble(t, kInv4Pi, kPi);
        case 16:
            return wobble(t, k3Over8Pi, kPi);
        case 17:
            return wobble(t, kInv2Pi, kPi);
        default:
            return t;  // no caller passes another type; linear keeps the result defined
    }
}

}  // namespace

Vector3 vec3Interpolate(const Vector3& a, const Vector3& b, float t, int curveType) {
    float f = interpolationCurve(curveType, clamp01(t));
    return a + (b - a) * f;
}

Vector3 vec3Bezier(const Vector3& p0, const Vector3& d0, const Vector3& p1, const Vector3& d1, float t) {
    // The curve leaves p0 along d0 and reaches p1 along d1, hence the subtraction. The mixes below
    // reduce four control points to three, two and then one.
    const Vector3 c1 = p0 + d0;
    const Vector3 c2 = p1 - d1;
    Vector3 a = vec3Interpolate(p0, c1, t, 1);
    Vector3 b = vec3Interpolate(c1, c2, t, 1);
    Vector3 c = vec3Interpolate(c2, p1, t, 1);
    Vector3 d = vec3Interpolate(a, b, t, 1);
    Vector3 e = vec3Interpolate(b, c, t, 1);
    return vec3Interpolate(d, e, t, 1);
}

bool vec3IsWithin(const Vector3& p, const Vector3& q, float r) {
    Vector3 d = q - p;
    // Comparing squares avoids the root. A point at exactly distance r is outside, and so is
    // everything when r is 0.
    return d.x * d.x + d.y * d.y + d.z * d.z < r * r;
}

float vec3Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 vec3Normalize(const Vector3& v) {
    float length = vec3Length(v);
    // A zero vector has no direction and comes back as zero instead of causing a division by zero.
    if (length == 0.0f) return {};
    return v * (1.0f / length);
}

float vec3Distance(const Vector3& p, const Vector3& q) {
    return vec3Length(q - p);
}

float inverseLerpClamped(float x0, float x1, float x) {
    // An empty input range yields 0, so mapRangeClamped() then returns a.
    if (x0 == x1) return 0.0f;
    return clamp01((x - x0) / (x1 - x0));
}

float mapRange(float a, float b, float x0, float x1, float x) {
    // With a = 0, b = 10 and the range 2 to 4, x = 5 gives s = 1.5 and the result 15. An empty
    // range gives a.
    float s = (x0 == x1) ? 0.0f : (x - x0) / (x1 - x0);
    return a + (b - a) * s;
}

float mapRangeClamped(float a, float b, float x0, float x1, float x) {
    return a + (b - a) * inverseLerpClamped(x0, x1, x);
}

float lerpClamped(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
