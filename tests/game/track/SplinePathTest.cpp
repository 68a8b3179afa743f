/*
 * Checks how a path is built from points and tangents into evenly spaced samples, and how
 * distances along it are turned back into positions, headings and depths. Most tests fill a path,
 * build it and query it, using straight lines whose results can be worked out by hand; the curved
 * path is compared with a much finer walk along the same curve. One test sets the samples and
 * angles directly to isolate the interpolation of headings. The last test renders the path's debug
 * lines through a device that keeps the vertices of each draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/media/DrawingFixture.h"
#include "game/PlayFieldFixture.h"
#include "game/track/SplinePath.h"
#include "platform/RecordingGpuDevice.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A built path through the points with the given tangents.
void buildPath(SplinePath& path, const std::vector<Vector3>& points, const std::vector<Vector3>& tangents) {
    // Points and tangents are parallel lists, one tangent per point, and both must be in place
    // before build() derives the length, samples and angles from them.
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

// 20 / 8 is 2.5, so the samples lie at 0, 8 and 16. The next one at 24 would be past the end, and
// the last 4 units have no sample of their own.
TEST_F(StraightPathTest, SamplesEveryEightUnitsUpToTheEnd) {
    EXPECT_NEAR(path.length, 20.0f, 1e-3f);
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
    // The index is the whole number of 8-unit steps and the remainder is what is left: 19 gives
    // index 2 and remainder 3. A negative distance is clamped to the start, with remainder 0 and
    // not -5.
    const Case cases[] = {{0, 0, 0}, {7.5f, 0, 7.5f}, {8, 1, 0}, {12, 1, 4}, {-5, 0, 0}, {19, 2, 3}};
    for (const Case& c : cases) {
        float remainder = -1;
        EXPECT_EQ(path.sampleIndex(c.distance, &remainder), c.index) << c.distance;
        EXPECT_NEAR(remainder, c.remainder, 1e-4f) << c.distance;
    }
    // 500 is cut to the length of 20 first, which gives index 2, the last sample. The remainder
    // pointer may be null.
    EXPECT_EQ(path.sampleIndex(500, nullptr), static_cast<int32_t>(path.length / 8)) << "clamped to the length";
    // Distances that are no numbers or infinite stay on the path (no undefined conversion to an index).
    EXPECT_EQ(path.sampleIndex(std::numeric_limits<float>::quiet_NaN(), nullptr), 0);
    EXPECT_EQ(path.sampleIndex(-std::numeric_limits<float>::infinity(), nullptr), 0);
    EXPECT_EQ(path.sampleIndex(std::numeric_limits<float>::infinity(), nullptr), static_cast<int32_t>(path.length / 8));
}

// From the last sample at 16 onwards there is no following sample to interpolate towards, so 18,
// 20 and 1000 all give 16.
TEST_F(StraightPathTest, PointsBetweenSamplesAreInterpolatedAndTheEndIsTheLastSample) {
    struct Case {
        float distance;
        float x;
    };
    const Case cases[] = {{0, 0}, {12, 12}, {4, 4}, {16, 16}, {18, 16}, {20, 16}, {1000, 16}, {-3, 0}};
    for (const Case& c : cases) {
        // The outputs start at 9, a value no case expects, so an output that was left unwritten
        // would be noticed.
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
    // The first point's y of 50 comes back as 40 because positions are squashed by 0.8. Its z of
    // -20 is handed out only through the depth, while the position's own z stays 0. The tangent
    // (0, 40, 0) points straight along y, hence the heading of a quarter turn.
    buildPath(path, {{10, 50, -20}, {10, 150, -20}, {110, 150, -20}}, {{0, 40, 0}, {30, 30, 0}, {40, 0, 0}});
    Vector3 p;
    float heading = 0, depth = 0;
    path.pointAtDistance(0, p, &heading, &depth);
    EXPECT_EQ(p, Vector3(10, 50 * 0.8f, 0));
    EXPECT_FLOAT_EQ(heading, kPi / 2);
    EXPECT_EQ(depth, -20.0f);
}

TEST(SplinePathTest, DepthChangesLengthenThePathAndComeBackAsTheDepth) {
    // A straight line in plan that sinks 30 units over 40: the chord lengths count in three dimensions.
    SplinePath path;
    // The sides 40 and 30 give a length of 50. Distance 25 is 1 unit past the sample at 24, where
    // x is 19.2 and the depth 14.4; an eighth of the way to the next sample adds 0.8 and 0.6,
    // giving 20 and 15.
    buildPath(path, {{0, 0, 0}, {40, 0, 30}}, {{40.0f / 3, 0, 10}, {40.0f / 3, 0, 10}});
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
    // The length and samples are set by hand and build() is not called, so the angles put in below
    // are used exactly as given.
    path.length = 16;
    path.samples = {{0, 0, 0}, {8, 0, 0}, {16, 0, 0}};
    struct Case {
        float from, to, midway;
    };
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
        // Distance 4 is halfway between the first two samples. From 3.1 to -3.1 the short way is 2
        // pi - 6.2, about 0.083, so the midpoint is about 3.1416; plain averaging would give 0.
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
        // The division is done in double and only its result narrowed to float. The parameter runs
        // from 0 to 1 over the whole path, across both segments.
        const Vector3 p = path.evaluate(float(double(i) / fine));
        arc += vec3Distance(prev, p);
        arcAt.push_back(arc);
        finePoints.push_back(p);
        prev = p;
    }
    EXPECT_NEAR(path.length, arc, 0.05f);
    EXPECT_EQ(path.samples.size(), size_t(path.length / path.step) + 1);
    size_t j = 0;
    for (size_t k = 1; k < path.samples.size(); ++k) {
        // Targets only grow, so j carries on from the previous sample and the fine points are
        // walked once in all. Since the first arc length is 0 and every target is positive, j is
        // at least 1 and the point before it exists.
        const float target = 8.0f * float(k);
        while (arcAt[j] < target) ++j;
        EXPECT_LT(vec3Distance(path.samples[k], finePoints[j]), 0.1f) << k;
        // The direction is taken from the unsquashed points: samples and angles keep the plan's
        // true shape, and the factor 0.8 appears only in what pointAtDistance returns.
        const Vector3 chord = finePoints[j] - finePoints[j - 1];
        EXPECT_NEAR(path.angles[k], std::atan2(chord.y, chord.x), 0.03f) << k;
    }
    const Vector3 last = path.samples.back();
    EXPECT_LE(last.x, 200.0f);
}

// A recording device that keeps, for every draw, the primitive type and the vertices drawn.
class VertexCapturingDevice : public platform::RecordingGpuDevice {
public:
    struct Draw {
        platform::GpuPrimitive type;
        std::vector<platform::GpuVertex> vertices;
    };
    void writeVertexBuffer(platform::GpuVertexBuffer buffer, const platform::GpuVertex* vertices,
                           int32_t count) override {
        RecordingGpuDevice::writeVertexBuffer(buffer, vertices, count);
        // The vertices are copied because the caller's array need not outlive the call. Each write
        // replaces the buffer's whole remembered content.
        contents[buffer].assign(vertices, vertices + count);
    }
    void drawPrimitive(platform::GpuVertexBuffer buffer, platform::GpuPrimitive type, int32_t first,
                       int32_t primitiveCount) override {
        RecordingGpuDevice::drawPrimitive(buffer, type, first, primitiveCount);
        // The content is copied at the moment of drawing, so a later write to the same buffer
        // cannot change draws already recorded. The range drawn is not applied: the entire last
        // write is kept.
        draws.push_back({type, contents[buffer]});
    }
    std::map<platform::GpuVertexBuffer, std::vector<platform::GpuVertex>> contents;
    std::vector<Draw> draws;
};

TEST(SplinePathDebugTest, DrawsTangentsDepthsByDecorationsBelowAndTurnRates) {
    drawingtest::DrawingEngine engine;
    auto device = std::make_unique<VertexCapturingDevice>();
    // The engine takes over the device below, so this plain pointer is the way to read the draws
    // afterwards; it is valid only as long as the engine keeps the device.
    VertexCapturingDevice* capture = device.get();
    engine.start(std::move(device));
    fieldtest::StandInLevel level;
    // The two decorations at the same depth each count, so the number below a sample jumps from 2
    // to 4.
    level.decorationDepths = {-5, 0, 5, 5};

    // Straight along x, sinking from depth -10 to 10.
    SplinePath path;
    buildPath(path, {{0, 0, -10}, {40, 0, 10}}, {{40.0f / 3, 0, 20.0f / 3}, {40.0f / 3, 0, 20.0f / 3}});
    path.render();
    ASSERT_EQ(capture->draws.size(), 3u);

    const auto& tangents = capture->draws[0];
    EXPECT_EQ(tangents.type, platform::GpuPrimitive::LineList);
    // Each of the two points gives a line from the point to the point plus its tangent, so vertex
    // 3 is the second tangent's tip at 40 + 13.33.
    ASSERT_EQ(tangents.vertices.size(), 4u);
    EXPECT_EQ(tangents.vertices[0].color, 0xFF00FF00u);
    EXPECT_EQ(tangents.vertices[1].color, 0xFFFFFF00u);
    EXPECT_NEAR(tangents.vertices[3].x, 40 + 40.0f / 3, 1e-4f);

    // Each sample at z = 0 and a sideways end as long as its depth, coloured by the decorations below it.
    const auto& depths = capture->draws[1];
    EXPECT_EQ(depths.type, platform::GpuPrimitive::LineStrip);
    ASSERT_EQ(depths.vertices.size(), 2 * path.samples.size());
    const uint32_t byCount[] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu};
    for (size_t k = 0; k < path.samples.size(); ++k) {
        const Vector3& s = path.samples[k];
        const platform::GpuVertex& at = depths.vertices[2 * k];
        const platform::GpuVertex& end = depths.vertices[2 * k + 1];
        int32_t below = 0;
        // The path is about 44.7 long and has six samples, with depths of about -10, -6.4, -2.8,
        // 0.7, 4.3 and 7.9. The decorations below them number 0, 0, 1, 2, 2 and 4, which select
        // the colours from the table.
        for (float d : level.decorationDepths) below += d < s.z;
        EXPECT_EQ(at.color, byCount[below]) << k;
        EXPECT_EQ(end.color, byCount[below]) << k;
        EXPECT_EQ(at.z, 0.0f);
        // The samples lie on y = 0, so the sideways end alone shows the depth, with its sign
        // turned: the first sample at -10 ends at y = 10.
        EXPECT_NEAR(end.y, -s.z, 1e-3f) << k;
    }
    EXPECT_EQ(depths.vertices.front().color, 0xFFFFFFFFu);
    EXPECT_EQ(depths.vertices.back().color, 0xFF00FFFFu);

    // No turn at all: the slow end of the blue-to-cyan scale.
    const auto& turns = capture->draws[2];
    EXPECT_EQ(turns.type, platform::GpuPrimitive::LineStrip);
    ASSERT_EQ(turns.vertices.size(), path.samples.size());
    for (const platform::GpuVertex& v : turns.vertices) EXPECT_EQ(v.color, 0xFF0000FFu);
}

}  // namespace
