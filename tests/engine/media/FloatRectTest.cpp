/*
 * Checks the outline of a FloatRect twice: first as plain vertices, with no device needed, then as
 * the calls a recording device receives when the outline is drawn. The drawing test relies on its
 * fixture's device, whose logs it empties before the call it measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/maths/Matrix4.h"
#include "engine/media/FloatRect.h"
#include "engine/media/GraphicsAccess.h"

namespace {

using drawingtest::RecordingDrawingTest;

class FloatRectTest : public RecordingDrawingTest {};

TEST(FloatRect, OutlineClosesTheRectangleClockwiseFromTopLeft) {
    // The values run left, top, right, bottom with y pointing up, so top 40 is greater than bottom
    // 20.
    const FloatRect rect{10, 40, 30, 20};
    const auto v = rect.outlineVertices(0x80FF0000u);
    const float expected[5][2] = {{10, 40}, {30, 40}, {30, 20}, {10, 20}, {10, 40}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0);
        EXPECT_EQ(v[i].color, 0x80FF0000u);
        EXPECT_EQ(v[i].u, 0);
        EXPECT_EQ(v[i].v, 0);
    }
}

TEST_F(FloatRectTest, DrawsOneUntexturedLineStripWithTheIdentityWorldTransform) {
    // A world transform other than identity goes in first; otherwise the identity found afterwards
    // would not show that drawOutline sets it.
    setDeviceTransform(platform::GpuTransform::World, matrixTranslation(5, 6, 0));
    device->calls.clear();
    device->draws.clear();

    FloatRect{0, 10, 10, 0}.drawOutline(0xFF00FF00u);

    ASSERT_EQ(device->draws.size(), 1u);
    // Five outline vertices make four joined segments, hence count 4.
    EXPECT_TRUE(device->draws[0].call.ends_with("type 2 from 0 count 4")) << device->draws[0].call;
    EXPECT_EQ(device->draws[0].texture, 0u);
    EXPECT_EQ(device->draws[0].state.textureFactor, 0xFF00FF00u);
    Matrix4 identity;
    matrixIdentity(identity);
    const Matrix4 world = getDeviceTransform(platform::GpuTransform::World);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[r][c], identity.m[r][c]);
    // The buffer is written once and released within the call.
    EXPECT_EQ(device->callsStartingWith("writeVertexBuffer").size(), 1u);
    EXPECT_EQ(device->callsStartingWith("destroyVertexBuffer").size(), 1u);
}

}  // namespace
