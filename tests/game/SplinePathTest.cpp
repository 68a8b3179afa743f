/*
 * Checks how a spline path turns control points into samples 8 units apart and how lookups by
 * distance read them back. Most tests go through buildPath, which sets points and tangents before
 * build derives length, samples and angles, and then query sampleIndex or pointAtDistance. The
 * heading test fills the derived fields by hand instead, so that it exercises the interpolation
 * alone. The curve test measures the samples against an arc length walked separately through
 * evaluate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/SplinePath.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A built path through the points with the given tangents.
void buildPath(SplinePath& path, const std::vector<Vector3>& points, const std::vector<Vector3>& tangents) {
    path.points = points;
    path.tangents = tangents;
    path.build();
}

// From (0, 0, 0) to (20, 0, 0) with tangents of a third of the way: an evenly parametrised straight line.
class StraightPathTest : public testing::Test {
protected:
    void SetUp() override { buildPath(path, {{0, 0, 0}, {20, 0, 0}}, {{20.0f / 3, 0, 0}, {20.0f / 3, 0, 0}}); }
    SplinePath path;
};

TEST_F(StraightPathTest, SamplesEveryEightUnitsUpToTheEnd) {
    EXPECT_NEAR(path.length, 20.0f, 1e-3f);
    // Two whole steps fit into 20, so the samples sit at 0, 8 and 16 and the last 4 units have
    // none of their own.
    ASSERT_EQ(path.samples.size(), 3u) << "no sample lies beyond the last point";
    ASSERT_EQ(path.angles.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(path.samples[k].x, 8.0f * float(k), 1e-3f) << k;
        EXPECT_EQ(path.samples[k].y, 0.0f);
        EXPECT_EQ(path.angles[k], 0.0f);
    }
}

TEST_F(StraightPathTest, DistancesMapToSampleIndexAndRemainder) {
    struct Case {
        float distance;
        int32_t index;
        float remainder;
    };
    // The index counts whole steps of 8 and the remainder is what is left: 19 gives 2 and 3. A
    // negative distance counts as 0.
    const Case cases[] = {{0, 0, 0}, {7.5f, 0, 7.5f}, {8, 1, 0}, {12, 1, 4}, {-5, 0, 0}, {19, 2, 3}};
    for (const Case& c : cases) {
        // No case expects -1, so a remainder left unwritten fails the check.
        float remainder = -1;
        EXPECT_EQ(path.sampleIndex(c.distance, &remainder), c.index) << c.distance;
        EXPECT_NEAR(remainder, c.remainder, 1e-4f) << c.distance;
    }
    // 500 is cut to the length 20, which gives index 2, the last sample. The remainder is
    // optional.
    EXPECT_EQ(path.sampleIndex(500, nullptr), static_cast<int32_t>(path.length / 8)) << "clamped to the length";
}

TEST_F(StraightPathTest, PointsBetweenSamplesAreInterpolatedAndTheEndIsTheLastSample) {
    struct Case {
        float distance;
        float x;
    };
    // 12 lies halfway between the samples at 8 and 16. From 16 on there is no later sample to
    // interpolate towards, so 18, 20 and 1000 stay at 16 instead of reaching 20.
    const Case cases[] = {{0, 0}, {12, 12}, {4, 4}, {16, 16}, {18, 16}, {20, 16}, {1000, 16}, {-3, 0}};
    for (const Case& c : cases) {
        Vector3 p{9, 9, 9};
        float heading = 9, depth = 9;
        path.pointAtDistance(c.distance, p, &heading, &depth);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.distance;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(heading, 0.0f);
        EXPECT_EQ(depth, 0.0f);
    }
}

TEST(SplinePathTest, TheStartIsTheFirstPointSquashedWithTheTangentsHeading) {
    SplinePath path;
    buildPath(path, {{10, 50, -20}, {10, 150, -20}, {110, 150, -20}}, {{0, 40, 0}, {30, 30, 0}, {40, 0, 0}});
    Vector3 p;
    float heading = 0, depth = 0;
    path.pointAtDistance(0, p, &heading, &depth);
    // Only y is squashed, from 50 to 40; z comes back as 0 and the point's own -20 is reported
    // through depth.
    EXPECT_EQ(p, Vector3(10, 50 * 0.8f, 0));
    EXPECT_FLOAT_EQ(heading, kPi / 2);
    EXPECT_EQ(depth, -20.0f);
}

TEST(SplinePathTest, DepthChangesLengthenThePathAndComeBackAsTheDepth) {
    // A straight line in plan that sinks 30 units over 40: the chord lengths count in three dimensions.
    SplinePath path;
    buildPath(path, {{0, 0, 0}, {40, 0, 30}}, {{40.0f / 3, 0, 10}, {40.0f / 3, 0, 10}});
    // 40 across and 30 down make a 3-4-5 triangle, hence 50; half of that distance gives x 20 and
    // depth 15.
    EXPECT_NEAR(path.length, 50.0f, 1e-2f);
    Vector3 p;
    float depth = 0;
    path.pointAtDistance(25, p, nullptr, &depth);
    EXPECT_NEAR(p.x, 20.0f, 1e-2f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(depth, 15.0f, 1e-2f);
}

TEST(SplinePathTest, HeadingsTurnTheShortWayAcrossTheSeam) {
    SplinePath path;
    // Distance 4 is halfway between the first two samples, so the expected heading is the middle
    // of the first two angles.
    path.length = 16;
    path.samples = {{0, 0, 0}, {8, 0, 0}, {16, 0, 0}};
    struct Case {
        float from, to, midway;
    };
    // From 3.1 to -3.1 the plain difference is 6.2, but across the seam it is only about 0.083, so
    // midway is about 3.1416.
    const Case cases[] = {
        {3.1f, -3.1f, 3.1f + (2 * kPi - 6.2f) / 2},   // through pi, not through 0
        {-3.1f, 3.1f, -3.1f - (2 * kPi - 6.2f) / 2},  // the other way round; not wrapped
        {0.5f, 1.5f, 1.0f},
        {1.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        path.angles = {c.from, c.to, c.to};
        Vector3 p;
        float heading = 0;
        path.pointAtDistance(4, p, &heading, nullptr);
        EXPECT_NEAR(heading, c.midway, 1e-4f) << c.from << " to " << c.to;
    }
}

TEST(SplinePathTest, SamplesOfACurveLieOneStepApartAlongItAndHeadAlongTheirChord) {
    // A quarter turn of radius about 100 and a second bend: the samples must follow the arc length.
    SplinePath path;
    buildPath(path, {{0, 0, 0}, {100, 100, 0}, {200, 60, -10}}, {{55, 0, 0}, {0, 55, 0}, {40, -20, 0}});
    // Arc length by a fine, independent walk.
    std::vector<float> arcAt;  // arc length at each of the fine steps
    const int32_t fine = 200000;
    float arc = 0;
    Vector3 prev = path.evaluate(0);
    std::vector<Vector3> finePoints{prev};
    arcAt.push_back(0);
    for (int32_t i = 1; i <= fine; ++i) {
        // Dividing in double keeps the parameter accurate over 200000 steps before it is narrowed
        // to float.
        const Vector3 p = path.evaluate(float(double(i) / fine));
        arc += vec3Distance(prev, p);
        arcAt.push_back(arc);
        finePoints.push_back(p);
        prev = p;
    }
    EXPECT_NEAR(path.length, arc, 0.05f);
    // The extra one is the sample at distance 0.
    EXPECT_EQ(path.samples.size(), size_t(path.length / path.step) + 1);
    // Targets grow with k, so j only moves forward. The first target is 8 and arcAt[0] is 0, so j
    // is at least 1 when finePoints[j - 1] is read.
    size_t j = 0;
    for (size_t k = 1; k < path.samples.size(); ++k) {
        const float target = 8.0f * float(k);
        while (arcAt[j] < target) ++j;
        EXPECT_LT(vec3Distance(path.samples[k], finePoints[j]), 0.1f) << k;
        const Vector3 chord = finePoints[j] - finePoints[j - 1];
        EXPECT_NEAR(path.angles[k], std::atan2(chord.y, chord.x), 0.03f) << k;
    }
    // The last sample may stop short of the end point, but must not run past it.
    const Vector3 last = path.samples.back();
    EXPECT_LE(last.x, 200.0f);
}

}  // namespace
