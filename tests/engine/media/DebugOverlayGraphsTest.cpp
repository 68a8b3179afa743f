/*
 * Checks how rings of per-frame figures become line strips and labels placed in a view. The rings
 * are built in memory and handed over with the frame counter, the view, the frame period and the
 * label line height, so no running engine is needed. Strip 0 holds the work times, strip 1 the
 * period line and strips 2 to 5 the stacked memory figures. The recorded strips begin with the
 * newest frame at the right edge.
 */
#include <gtest/gtest.h>

#include "engine/media/DebugOverlay.h"

namespace {

constexpr int32_t MB = 1048576;

// A view 1000 units wide whose bottom lies at -100 and top at topY.
ViewRect viewWithTop(float topY) { return ViewRect{-500.0f, topY, 500.0f, -100.0f}; }

// Rings whose newest frame (index 9 at frame counter 9) holds the given megabytes per memory ring.
OverlayRings ringsWith(int32_t tex, int32_t image, int32_t sfx, int32_t stream) {
    // All other frames stay zero. The work times are 20 for the newest frame and 35 for the one
    // before. The sfx ring comes before the stream ring here, although the graph stacks stream
    // first.
    OverlayRings rings{};
    rings[0][9] = 20;
    rings[0][8] = 35;
    rings[1][9] = tex * MB;
    rings[2][9] = image * MB;
    rings[3][9] = sfx * MB;
    rings[4][9] = stream * MB;
    return rings;
}

struct ScaleCase {
    float top;
    double expectedScale;
};

class DebugOverlayGraphsScale : public ::testing::TestWithParam<ScaleCase> {};

// 10 MB stacked from a bottom of -100: 16 fits below 100 only with room for 160 units, and so on.
TEST_P(DebugOverlayGraphsScale, HalvesUntilTheNewestTotalFitsBelowTheTop) {
    const ScaleCase c = GetParam();
    const OverlayGraphs graphs = debugOverlayGraphs(ringsWith(4, 3, 2, 1), 9, viewWithTop(c.top), 0.02, 10.0f);
    EXPECT_DOUBLE_EQ(graphs.scale, c.expectedScale);
    ASSERT_EQ(graphs.strips.size(), 6u);
    // The last strip is the top of the stack, so its first point is the newest total: at scale 16
    // it lies at -100 + 10 * 16 = 60.
    EXPECT_FLOAT_EQ(graphs.strips[5].points.front().y, static_cast<float>(-100.0 + 10.0 * c.expectedScale));
    EXPECT_LE(graphs.strips[5].points.front().y, c.top);
}

// An exact fit is accepted: a top of 60 leaves 160 units, just enough for scale 16. A top of -99
// leaves 1 unit, where 0.125 would need 1.25 and 0.0625 needs 0.625.
INSTANTIATE_TEST_SUITE_P(Tops, DebugOverlayGraphsScale,
                         ::testing::Values(ScaleCase{60.0f, 16.0}, ScaleCase{59.0f, 8.0}, ScaleCase{-20.0f, 8.0},
                                           ScaleCase{-21.0f, 4.0}, ScaleCase{-99.0f, 0.0625}));

TEST(DebugOverlayGraphs, StacksTexImageStreamSfxAndLabelsTheirNewestValues) {
    // tex 4, image 3, sfx 2, stream 1: stacked 4, 7, 8, 10 at scale 16 on a tall view.
    const OverlayGraphs graphs = debugOverlayGraphs(ringsWith(4, 3, 2, 1), 9, viewWithTop(1000.0f), 0.02, 10.0f);
    ASSERT_EQ(graphs.strips.size(), 6u);
    // Running sums in stacking order: 4, 4 + 3 = 7, 7 + 1 = 8 and 8 + 2 = 10, which puts the
    // newest points at -36, 12, 28 and 60.
    const double stacked[] = {4, 7, 8, 10};
    const uint32_t colours[] = {0x8000FF00u, 0x8000FF00u, 0x8000FF00u, 0xFF00FF00u};
    for (int i = 0; i < 4; ++i) {
        const Vertex& newest = graphs.strips[2 + i].points.front();
        EXPECT_FLOAT_EQ(newest.x, 500.0f) << i;
        EXPECT_FLOAT_EQ(newest.y, static_cast<float>(-100.0 + stacked[i] * 16.0)) << i;
        EXPECT_EQ(newest.color.value, colours[i]) << i;
    }
    ASSERT_EQ(graphs.labels.size(), 6u);
    const char16_t* texts[] = {u"20ms", u"tex 4.0", u"image 3.0", u"stream 1.0", u"sfx 2.0", u"10.0MB"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(graphs.labels[i].text, texts[i]) << i;
    // The sfx curve is the top of the stack, so its label and the total's would fall on the same
    // height; the total is raised by one line height of 10.
    EXPECT_FLOAT_EQ(graphs.labels[5].y, graphs.labels[4].y + 10.0f);
}

TEST(DebugOverlayGraphs, WorkTimesRunLeftOneUnitPerFrameWithThePeriodLine) {
    const OverlayGraphs graphs = debugOverlayGraphs(ringsWith(0, 0, 0, 0), 9, viewWithTop(1000.0f), 0.02, 10.0f);
    const std::vector<Vertex>& work = graphs.strips[0].points;
    ASSERT_EQ(work.size(), 9u);  // only the frames counted so far
    // One unit stands for one millisecond above the bottom: -100 + 20 = -80, and the frame before
    // it lies at -100 + 35 = -65.
    EXPECT_FLOAT_EQ(work[0].y, -80.0f);
    EXPECT_FLOAT_EQ(work[1].x, 499.0f);
    EXPECT_FLOAT_EQ(work[1].y, -65.0f);
    EXPECT_EQ(work[0].color.value, 0xFFFF0000u);
    const std::vector<Vertex>& period = graphs.strips[1].points;
    ASSERT_EQ(period.size(), 2u);
    // The period of 0.02 seconds is 20 milliseconds, so the line is level at -80.
    EXPECT_FLOAT_EQ(period[0].y, -80.0f);
    EXPECT_FLOAT_EQ(period[1].y, -80.0f);
    EXPECT_EQ(period[0].color.value, 0x80FF0000u);
    EXPECT_FLOAT_EQ(graphs.labels[0].y, -80.0f);
}

TEST(DebugOverlayGraphs, WrapsRoundTheRingAfter512FramesAndShowsNothingBeforeTheFirst) {
    OverlayRings rings{};
    rings[0][1] = 7;    // newest at frame 1025
    rings[0][2] = 9;    // 511 frames back, the oldest shown
    // Frame 1025 is stored at 1025 mod 512 = 1. The frame 511 back is 514, stored at index 2, and
    // is drawn at x = 500 - 511 = -11.
    const OverlayGraphs graphs = debugOverlayGraphs(rings, 1025, viewWithTop(1000.0f), 0.0, 10.0f);
    const std::vector<Vertex>& work = graphs.strips[0].points;
    ASSERT_EQ(work.size(), 512u);
    EXPECT_FLOAT_EQ(work.front().y, -93.0f);
    EXPECT_FLOAT_EQ(work.back().x, -11.0f);
    EXPECT_FLOAT_EQ(work.back().y, -91.0f);
    EXPECT_TRUE(debugOverlayGraphs(rings, 0, viewWithTop(1000.0f), 0.0, 10.0f).strips.empty());
}

}  // namespace
