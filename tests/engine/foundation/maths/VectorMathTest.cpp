/*
 * Checks the vector helpers: curves between two points, Bezier points, distances, and mapping
 * between number ranges. The curve table feeds a parameterised test that runs once per curve type,
 * and a separate test measures the slope of some of those curves. Many cases sit on edges, such as
 * t outside 0 to 1, a range of zero width or a vector of zero length, where the functions must
 * still give a definite result.
 */
#include <gtest/gtest.h>

#include "engine/foundation/maths/VectorMath.h"

namespace {

constexpr float kTol = 1e-5f;

void expectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.z, want.z, kTol) << what;
}

// f(t) of every curve at t = 0.25, 0.5, 0.75 and 1, worked out from the curve formulas.
struct CurveCase {
    int type;
    // Element i belongs to t = (i + 1) / 4; t = 0 needs no entry because there each curve gives
    // the start point.
    float f[4];
};

// Type 0 never leaves the start, and 7 to 9 go to the end and come back, so their last value is 0.
// Types 10 to 13 add one to four times sin(2 pi t) / (8 pi) to t, and 14 to 17 subtract it: for
// type 12 at 0.25 that is 0.25 + 3 * 0.0397887 = 0.3693662.
const CurveCase kCurves[] = {
    {0, {0, 0, 0, 0}},
    {1, {0.25f, 0.5f, 0.75f, 1}},
    {2, {0.0625f, 0.25f, 0.5625f, 1}},
    {3, {0.4375f, 0.75f, 0.9375f, 1}},
    {4, {0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {5, {0.0761205f, 0.2928932f, 0.6173166f, 1}},
    {6, {0.1464466f, 0.5f, 0.8535534f, 1}},
    {7, {0.7071068f, 1, 0.7071068f, 0}},
    {8, {0.5f, 1, 0.5f, 0}},
    {9, {0.75f, 1, 0.75f, 0}},
    {10, {0.2897887f, 0.5f, 0.7102113f, 1}},  // t + sin(2 pi t) / (8 pi)
    {11, {0.3295775f, 0.5f, 0.6704225f, 1}},
    {12, {0.3693662f, 0.5f, 0.6306338f, 1}},
    {13, {0.4091549f, 0.5f, 0.5908451f, 1}},
    {14, {0.2102113f, 0.5f, 0.7897887f, 1}},  // t - sin(2 pi t) / (8 pi)
    {15, {0.1704225f, 0.5f, 0.8295775f, 1}},
    {16, {0.1306338f, 0.5f, 0.8693662f, 1}},
    {17, {0.0908451f, 0.5f, 0.9091549f, 1}},
};

// GoogleTest finds this by its name and argument type and uses it to describe the case when a test
// fails.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << "curve type " << c.type;
}

class Curve : public ::testing::TestWithParam<CurveCase> {};

}  // namespace

TEST_P(Curve, ValuesAtQuarterSteps) {
    const CurveCase& c = GetParam();
    // Each component moves over a different span, so a mixed-up component shows.
    const Vector3 a(1, -2, 10), b(5, 2, 0);
    const float ts[] = {0.25f, 0.5f, 0.75f, 1.0f};
    expectNear(vec3Interpolate(a, b, 0.0f, c.type), a, "t = 0");
    for (int i = 0; i < 4; ++i) {
        float f = c.f[i];
        // For type 2 at t = 0.5, f is 0.25 and the point is (2, -1, 7.5).
        Vector3 want(1 + 4 * f, -2 + 4 * f, 10 - 10 * f);
        expectNear(vec3Interpolate(a, b, ts[i], c.type), want, "quarter step");
    }
}

TEST_P(Curve, TIsClampedToTheUnitRange) {
    const CurveCase& c = GetParam();
    const Vector3 a(1, 2, 3), b(-4, 8, 0);
    // Exact equality is right here: after clamping, both calls work with the same t.
    EXPECT_EQ(vec3Interpolate(a, b, -0.5f, c.type), vec3Interpolate(a, b, 0.0f, c.type));
    EXPECT_EQ(vec3Interpolate(a, b, 2.0f, c.type), vec3Interpolate(a, b, 1.0f, c.type));
}

// The last argument names each run after its curve, such as type13, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(AllEighteen, Curve, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

TEST(VectorMath, SpeedOfTheWobbleCurvesAtEndsAndMiddle) {
    // Slopes the curve descriptions promise: e.g. type 13 stops for an instant in the middle.
    const struct {
        int type;
        float endSpeed, middleSpeed;
    } cases[] = {{10, 1.25f, 0.75f}, {13, 2.0f, 0.0f}, {14, 0.75f, 1.25f}, {17, 0.0f, 2.0f}};
    const float h = 1e-3f;
    for (const auto& c : cases) {
        // The end point is 1 away on x alone, so x is the curve value itself.
        Vector3 a(0, 0, 0), b(1, 0, 0);
        // Measured forwards from 0, because a t below 0 is clamped and would spoil a difference
        // taken on both sides.
        float end = vec3Interpolate(a, b, h, c.type).x / h;
        float middle =
            (vec3Interpolate(a, b, 0.5f + h, c.type).x - vec3Interpolate(a, b, 0.5f - h, c.type).x) / (2 * h);
        EXPECT_NEAR(end, c.endSpeed, 1e-3f) << "type " << c.type;
        EXPECT_NEAR(middle, c.middleSpeed, 1e-2f) << "type " << c.type;
    }
}

TEST(VectorMath, UnknownCurveTypeIsLinear) {
    const Vector3 a(0, 0, 0), b(4, 8, -4);
    // 18 and -1 lie just outside the known types 0 to 17.
    expectNear(vec3Interpolate(a, b, 0.25f, 18), Vector3(1, 2, -1), "type 18");
    expectNear(vec3Interpolate(a, b, 0.25f, -1), Vector3(1, 2, -1), "type -1");
}

TEST(VectorMath, BezierPoints) {
    // Control points 0, p0 + d0, p1 - d1, p1; expected values from the Bernstein form.
    const struct {
        // d0 and d1 are offsets from the end points. In the second shape at t = 0.5 the weights
        // are 1/8, 3/8, 3/8 and 1/8, so x = 3 * 7/8 = 2.625 and y = 3 * 1/8 = 0.375.
        Vector3 p0, d0, p1, d1;
        float t;
        Vector3 want;
    } cases[] = {
        // Zero tangents: a straight line with the speed profile 3t^2 - 2t^3.
        {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0.25f, {1.5625f, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0.5f, {5, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0.75f, {8.4375f, 0, 0}},
        // Control points (0,0,1), (3,0,1), (3,0,1), (3,3,1).
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, 0.25f, {1.734375f, 0.046875f, 1}},
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, 0.5f, {2.625f, 0.375f, 1}},
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, 0.0f, {0, 0, 1}},
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, 1.0f, {3, 3, 1}},
        // t is clamped.
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, -1.0f, {0, 0, 1}},
        {{0, 0, 1}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}, 1.5f, {3, 3, 1}},
    };
    for (const auto& c : cases) expectNear(vec3Bezier(c.p0, c.d0, c.p1, c.d1, c.t), c.want, "bezier");
}

TEST(VectorMath, DistancesAndNormalize) {
    const Vector3 p(1, 1, 1), q(4, 1, 5);  // 5 apart
    EXPECT_FLOAT_EQ(vec3Length(Vector3(3, 0, 4)), 5.0f);
    EXPECT_FLOAT_EQ(vec3Distance(p, q), 5.0f);
    EXPECT_TRUE(vec3IsWithin(p, q, 5.01f));
    EXPECT_FALSE(vec3IsWithin(p, q, 5.0f)) << "exactly at r is not within";
    EXPECT_FALSE(vec3IsWithin(p, p, 0.0f)) << "r = 0 is never within";
    // A zero vector has no direction, so it comes back as zero instead of being divided by its
    // length.
    EXPECT_EQ(vec3Normalize(Vector3(0, 0, 0)), Vector3(0, 0, 0));
    expectNear(vec3Normalize(Vector3(3, 0, 4)), Vector3(0.6f, 0, 0.8f), "normalize");
}

TEST(VectorMath, RangeMapping) {
    const struct {
        // a and b are the output range, x0 and x1 the input range. In the last case 12 is 0.8 of
        // the way from 20 to 10, and 4 - 0.8 * 2 = 2.4, so both ranges may run downwards.
        float a, b, x0, x1, x, mapped, clamped;
    } cases[] = {
        {0, 10, 5, 5, 7, 0, 0},     // zero width
        {0, 10, 0, 1, 2, 20, 10},   // beyond the end
        {0, 10, 0, 1, -1, -10, 0},  // before the start
        {2, 4, 10, 20, 15, 3, 3},   // inside
        {4, 2, 20, 10, 12, 2.4f, 2.4f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(mapRange(c.a, c.b, c.x0, c.x1, c.x), c.mapped);
        EXPECT_FLOAT_EQ(mapRangeClamped(c.a, c.b, c.x0, c.x1, c.x), c.clamped);
    }
    // Equal ends give 0, just as mapRange gives its first output value for a range of zero width.
    EXPECT_FLOAT_EQ(inverseLerpClamped(3, 3, 9), 0.0f);
    EXPECT_FLOAT_EQ(inverseLerpClamped(0, 4, 1), 0.25f);
    EXPECT_FLOAT_EQ(inverseLerpClamped(0, 4, 9), 1.0f);
    EXPECT_FLOAT_EQ(lerpClamped(2, 6, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(lerpClamped(2, 6, -3), 2.0f);
    EXPECT_FLOAT_EQ(lerpClamped(2, 6, 3), 6.0f);
}
