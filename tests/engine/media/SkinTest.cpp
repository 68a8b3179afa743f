/*
 * Checks the geometry of an anchored rectangle and of the textured quad built on it: origin, hit
 * test, transform shift, vertices, sizes and the device calls that follow. The Skin tests work on
 * plain objects, while the Quad tests use the fixture's recording device and clear its logs just
 * before the step they measure. Calls expected to be fatal run in a child process, so that the
 * parent can compare the exit status with 255.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"
#include "support/TestSupport.h"

namespace {

using drawingtest::DeviceTexture;
using drawingtest::RecordingDrawingTest;

TEST(Skin, AnchorCodesPlaceTheOrigin) {
    struct Case {
        int32_t code;
        float x, y;
    };
    // A 10 x 4 rectangle around a centre at (1, 2, 3).
    const Case cases[] = {{1, -4, 0}, {2, 1, 0}, {3, 6, 0},  {4, -4, 2}, {5, 1, 2},
                          {0, 1, 2},  {6, 6, 2}, {7, -4, 4}, {8, 1, 4},  {9, 6, 4}};
    for (const Case& c : cases) {
        Skin skin;
        skin.width = 10;
        skin.height = 4;
        skin.centre = {1, 2, 3};
        // Codes follow the rows of a keypad, with row 1-2-3 at the smallest y, and 0 means the
        // same as 5. Code 7 gives x = 1 - 10 / 2 = -4 and y = 2 + 4 / 2 = 4; z stays at the
        // centre's 3.
        skin.setAnchor(c.code);
        EXPECT_EQ(skin.origin, Vector3(c.x, c.y, 3)) << "anchor " << c.code;
    }
}

TEST(Skin, AnchorOutsideTheKeypadIsFatal) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // These are the nearest values on either side of the valid range 0 to 9.
    for (int32_t code : {-1, 10}) {
        EXPECT_EQ(testsupport::runInChild([code] {
                      Skin skin;
                      skin.setAnchor(code);
                  }),
                  255)
            << code;
    }
}

TEST(Skin, PointInsideIncludesLowerAndExcludesUpperEdges) {
    Skin skin;
    skin.width = 10;
    skin.height = 4;
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{-5, -2, true},     {4.99f, 1.99f, true}, {5, 0, false}, {0, 2, false},
                          {-5.01f, 0, false}, {0, -2.01f, false},   {0, 0, true}};
    // The half sizes are 5 and 2, so x runs from -5 up to but not including 5. The z of 99 does
    // not affect the answer.
    for (const Case& c : cases) EXPECT_EQ(skin.isPointInside(c.x, c.y, 99), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(skin.getCorner(), Vector3(5, 2, 0));
}

TEST(Skin, OriginIsSubtractedFromTheTranslation) {
    Skin skin;
    skin.origin = {-5, -2, 1};
    Matrix4 m = matrixTranslation(100, 100, 0);
    skin.adjustXform(m);
    // Subtracting the origin gives 100 - (-5) = 105, 100 - (-2) = 102 and 0 - 1 = -1.
    EXPECT_EQ(m, matrixTranslation(105, 102, -1));
}

class QuadTest : public RecordingDrawingTest {};

TEST_F(QuadTest, SizeWritesTheStripAndUploadsIt) {
    Quad quad;
    EXPECT_EQ(quad.vertexBuffer.vertexCount, 4);
    quad.uvRect = {0.25f, 0.125f, 0.75f, 0.5f};
    // Drops what building the quad recorded, so that the single upload counted below belongs to
    // setSize.
    device->calls.clear();
    quad.setSize(8, 6);
    const Vertex want[4] = {{-4, 3, 0, 0xFFFFFFFFu, 0.25f, 0.125f},
                            {4, 3, 0, 0xFFFFFFFFu, 0.75f, 0.125f},
                            {-4, -3, 0, 0xFFFFFFFFu, 0.25f, 0.5f},
                            {4, -3, 0, 0xFFFFFFFFu, 0.75f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = quad.vertexBuffer.vertices[i];
        EXPECT_EQ(v.x, want[i].x) << i;
        EXPECT_EQ(v.y, want[i].y) << i;
        EXPECT_EQ(v.z, 0) << i;
        EXPECT_EQ(v.color, want[i].color) << i;
        EXPECT_EQ(v.u, want[i].u) << i;
        EXPECT_EQ(v.v, want[i].v) << i;
    }
    EXPECT_EQ(quad.width, 8);
    EXPECT_EQ(quad.height, 6);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].rfind("writeVertexBuffer ", 0), 0u);
}

TEST_F(QuadTest, SizeFollowsTheUvRectangleAndTheSourceRectangle) {
    DeviceTexture picture(256, 128);
    Quad quad;
    quad.texture = &picture;
    quad.uvRect = {0.25f, 0, 0.75f, 0.5f};
    // The size is the texture's size times the span of the uv rectangle: 256 * 0.5 = 128 and 128 *
    // 0.5 = 64.
    quad.updateSize();
    EXPECT_EQ(quad.width, 128);
    EXPECT_EQ(quad.height, 64);
    quad.uvRect = {0, 0.75f, 1, 0.25f};  // a flipped rectangle measures its height as a distance
    quad.updateSize();
    EXPECT_EQ(quad.height, 64);

    quad.setSourceRect(64, 32, 96, 192);  // left, top, bottom, right
    EXPECT_EQ(quad.sourceRect.left, 64);
    EXPECT_EQ(quad.sourceRect.top, 32);
    EXPECT_EQ(quad.sourceRect.bottom, 96);
    EXPECT_EQ(quad.sourceRect.right, 192);
    // Pixels are divided by the texture size: 64 / 256 and 32 / 128 give 0.25, 192 / 256 and 96 /
    // 128 give 0.75.
    EXPECT_EQ(quad.uvRect.uL, 0.25f);
    EXPECT_EQ(quad.uvRect.vT, 0.25f);
    EXPECT_EQ(quad.uvRect.uR, 0.75f);
    EXPECT_EQ(quad.uvRect.vB, 0.75f);
    EXPECT_EQ(quad.width, 128);
    EXPECT_EQ(quad.height, 64);
}

TEST_F(QuadTest, UpdateSizeWithoutTextureIsFatal) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] {
                  Quad quad;
                  quad.updateSize();
              }),
              255);
}

TEST_F(QuadTest, DrawingTintsOnlyTheFirstVertexAndDrawsOneStrip) {
    DeviceTexture picture(4, 4);
    Quad quad;
    quad.texture = &picture;
    quad.setSize(4, 4);
    Renderable owner;
    owner.color = 0x80102030u;
    // setSize has already uploaded the vertices, so the logs are emptied to leave just what draw
    // does.
    device->draws.clear();
    device->calls.clear();
    quad.draw(&owner);
    EXPECT_EQ(quad.vertexBuffer.vertices[0].color, 0x80102030u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(quad.vertexBuffer.vertices[i].color, 0xFFFFFFFFu);
    EXPECT_TRUE(device->callsStartingWith("writeVertexBuffer").empty());  // the colour is not uploaded
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_TRUE(device->draws[0].call.ends_with("type 4 from 0 count 2"));
    EXPECT_EQ(device->draws[0].texture, picture.handle);
    // The tint reaches the device as the texture factor, which is why the changed first vertex
    // needs no upload.
    EXPECT_EQ(device->draws[0].state.textureFactor, 0x80102030u);
}

}  // namespace
