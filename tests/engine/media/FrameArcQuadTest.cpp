/*
 * Checks the vertices, texture coordinates and draw calls of a nine-patch frame and of a strip
 * that bends into an arc. Both shapes take their picture from the first skin of a small texture,
 * then are resized, given margins or bent, and the results are compared with numbers worked out by
 * hand. The frame tests build their own objects, while the arc tests share one strip made in the
 * fixture. Where previous shapes matter, the arc tests move the engine's frame counter by hand,
 * because the strip remembers its old bend per frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/FrameQuad.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"

namespace {

using namespace texturetest;

constexpr float kPi = std::numbers::pi_v<float>;

struct Expected {
    int index;
    float x, y, u, v;
};

// Compares only the listed vertices, so a test can name the few that pin down a layout. Each index
// must exist in the buffer, since it is used without a check. Texture coordinates get a tighter
// tolerance than positions because they are fractions of the texture.
void expectVertices(const VertexBuffer& buffer, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const Vertex& v = buffer.vertices[e.index];
        EXPECT_NEAR(v.x, e.x, 1e-4) << "vertex " << e.index;
        EXPECT_NEAR(v.y, e.y, 1e-4) << "vertex " << e.index;
        EXPECT_NEAR(v.u, e.u, 1e-6) << "vertex " << e.index;
        EXPECT_NEAR(v.v, e.v, 1e-6) << "vertex " << e.index;
    }
}

class FrameQuadTest : public TextureEngine {};

// A 64 x 32 picture on a 256 x 256 texture: its quad has uv (0, 0, 0.25, 0.125).
TEST_F(FrameQuadTest, NinePatchKeepsTheCornersAndStretchesTheRest) {
    Texture texture(64, 32, 0);
    Quad& source = *static_cast<Quad*>(texture.skins[0]);
    FrameQuad frame(&source);
    // The argument order is left, top, bottom, right. The right inner edge is therefore 64 - 10 =
    // 54 texels and the bottom one 32 - 6 = 26.
    frame.setMargins(8, 4, 6, 10);
    EXPECT_NEAR(frame.innerUV.uL, 8.0f / 256, 1e-7);
    EXPECT_NEAR(frame.innerUV.vT, 4.0f / 256, 1e-7);
    EXPECT_NEAR(frame.innerUV.uR, 54.0f / 256, 1e-7);
    EXPECT_NEAR(frame.innerUV.vB, 26.0f / 256, 1e-7);

    frame.setSize(100, 50);
    const float uL = 0, uR = 0.25f, vT = 0, vB = 0.125f, iuL = 8.0f / 256, iuR = 54.0f / 256, ivT = 4.0f / 256,
                ivB = 26.0f / 256;
    // The buffer holds three bands of eight vertices, starting at 0, 8 and 16, with even indices
    // on a band's upper edge and odd ones on its lower. The frame is centred, so x runs from -50
    // to 50 and y from 25 down to -25. The margins keep their size: 25 - 4 = 21, -25 + 6 = -19,
    // -50 + 8 = -42 and 50 - 10 = 40.
    expectVertices(frame.vertexBuffer, {{0, -50, 25, uL, vT},
                                        {1, -50, 21, uL, ivT},
                                        {2, -42, 25, iuL, vT},
                                        {5, 40, 21, iuR, ivT},
                                        {7, 50, 21, uR, ivT},
                                        {8, -50, 21, uL, ivT},
                                        {9, -50, -19, uL, ivB},
                                        {15, 50, -19, uR, ivB},
                                        {16, -50, -19, uL, ivB},
                                        {17, -50, -25, uL, vB},
                                        {23, 50, -25, uR, vB}});

    // Size 0 is the picture's own size, with the borders undistorted.
    frame.setSize(0, 0);
    EXPECT_FLOAT_EQ(frame.width, 64);
    EXPECT_FLOAT_EQ(frame.height, 32);
    expectVertices(frame.vertexBuffer, {{2, -24, 16, iuL, vT}, {17, -32, -16, uL, vB}});
}

TEST_F(FrameQuadTest, MarginsTakeHq2xTexturePixelsEach) {
    qel->hq2x = 2;
    Texture texture(64, 32, 0);  // layout size 128 x 128 for a 256 x 256 texture
    FrameQuad frame(static_cast<Quad*>(texture.skins[0]));
    frame.setMargins(8, 0, 0, 8);
    // A margin of 8 layout units covers 8 * 2 = 16 texels, so the right inner edge is 64 - 16 =
    // 48. The 64-texel picture is 32 units wide.
    EXPECT_NEAR(frame.innerUV.uL, 16.0f / 256, 1e-7);
    EXPECT_NEAR(frame.innerUV.uR, 48.0f / 256, 1e-7);
    EXPECT_FLOAT_EQ(frame.width, 32);
    EXPECT_NEAR(frame.vertexBuffer.vertices[2].x, -16 + 8, 1e-5) << "8 layout units in the geometry";
}

TEST_F(FrameQuadTest, DrawsOnlyTheMiddleBandWithoutTopAndBottomMargins) {
    Texture texture(64, 32, 0);
    Renderable owner;
    struct Case {
        int32_t top, bottom;
        std::vector<std::string> ranges;
    };
    // Eight strip vertices give six triangles, hence count 6. One non-zero margin of the two is
    // enough to bring back all three bands, even the bottom one with no height.
    const Case cases[] = {{0, 0, {"from 8 count 6"}}, {4, 0, {"from 0 count 6", "from 8 count 6", "from 16 count 6"}}};
    for (const Case& c : cases) {
        FrameQuad frame(static_cast<Quad*>(texture.skins[0]));
        frame.setMargins(8, c.top, c.bottom, 8);
        // Drops calls recorded before this draw, including those of the previous case.
        device->calls.clear();
        frame.draw(&owner);
        std::vector<std::string> ranges;
        for (const std::string& call : device->callsStartingWith("drawPrimitive"))
            ranges.push_back(call.substr(call.find("from")));
        EXPECT_EQ(ranges, c.ranges) << "top " << c.top;
    }
}

class ArcQuadTest : public TextureEngine {
protected:
    // A 60 x 10 strip of three segments from a 60 x 10 picture on a 256 x 256 texture.
    void SetUp() override {
        TextureEngine::SetUp();
        texture = std::make_unique<Texture>(60, 10, 0);
        arcQuad = std::make_unique<ArcQuad>();
        ArcQuad& arc = *arcQuad;
        arc.setFromQuad(static_cast<Quad*>(texture->skins[0]));
        arc.segments = 3;
        // Applies the new segment count to the vertices. Three segments give three vertex pairs,
        // at x 30, 0 and -30.
        arc.setupSegments();
    }
    void TearDown() override {
        // The strip goes before the texture it was built from, and both go before the engine is
        // torn down. Left to the destructor, they would outlive it.
        arcQuad.reset();
        texture.reset();
        TextureEngine::TearDown();
    }
    std::unique_ptr<Texture> texture;
    std::unique_ptr<ArcQuad> arcQuad;
};

TEST_F(ArcQuadTest, StraightAndBentGeometry) {
    ArcQuad& arc = *arcQuad;
    const float uR = 60.0f / 256, vB = 10.0f / 256, uMid = 30.0f / 256;
    EXPECT_FLOAT_EQ(arc.width, 60);
    EXPECT_FLOAT_EQ(arc.halfHeight, 5);
    expectVertices(arc.vertexBuffer, {{0, 30, 5, uR, 0}, {1, 30, -5, uR, vB}, {2, 0, 5, uMid, 0}, {5, -30, -5, 0, vB}});

    arc.setValue(kPi / 2);
    // The strip's length stays 60 along its centre line, so the radius is 60 / (pi / 2) = 38.197.
    // The arc's centre lies at (-30, 38.197), straight above the fixed left end, and the two edges
    // run at radius 38.197 - 5 and 38.197 + 5.
    EXPECT_NEAR(arc.radius, 38.19719f, 1e-4);
    expectVertices(arc.vertexBuffer, {{0, 3.19719f, 38.19719f, uR, 0},
                                      {1, 13.19719f, 38.19719f, uR, vB},
                                      {2, -6.52604f, 14.72323f, uMid, 0},
                                      {3, 0.54502f, 7.65216f, uMid, vB},
                                      {4, -30, 5, 0, 0},
                                      {5, -30, -5, 0, vB}});
    Vector3 corner = arc.getCorner();
    EXPECT_FLOAT_EQ(corner.x, -30);
    // The corner is half the strip's height above the arc's centre: 5 + 38.197 = 43.197.
    EXPECT_NEAR(corner.y, 5 + 120 / kPi, 1e-4);
}

TEST_F(ArcQuadTest, VerticalStripRunsAlongTheVAxis) {
    ArcQuad vertical;
    vertical.vertical = true;
    vertical.setFromQuad(static_cast<Quad*>(texture->skins[0]));
    EXPECT_FLOAT_EQ(vertical.width, 10);
    EXPECT_FLOAT_EQ(vertical.height, 60);
    // Each vertex pair now spans u, from y 30 to -30, while v grows from one pair to the next as x
    // falls from 5 to -5.
    expectVertices(vertical.vertexBuffer, {{0, 5, 30, 0, 0}, {1, 5, -30, 60.0f / 256, 0}, {2, -5, 30, 0, 10.0f / 256}});
}

TEST_F(ArcQuadTest, MappingsRoundTripOnBothBendsAndPassThroughWhenStraight) {
    ArcQuad& arc = *arcQuad;
    const Vector3 points[] = {{10, 2, 0}, {-25, -4, 0}, {29, 0, 0}};
    for (const Vector3& p : points) {
        Vector3 same = arc.skin2local(p);
        EXPECT_FLOAT_EQ(same.x, p.x);
        EXPECT_FLOAT_EQ(arc.local2skin(p).y, p.y);
        EXPECT_FLOAT_EQ(same.y, p.y);
    }
    // Both signs are tried, since they bend to opposite sides. Even at 2.5 the radius is 60 / 2.5
    // = 24, well above the half height of 5, so no two points of the strip fold onto each other.
    for (float value : {0.8f, -1.0f, kPi / 2, -2.5f}) {
        qel->frameCounter += 1;
        arc.setValue(value);
        for (const Vector3& p : points) {
            Vector3 bent = arc.skin2local(p);
            Vector3 back = arc.local2skin(bent);
            EXPECT_NEAR(back.x, p.x, 1e-3) << "value " << value;
            EXPECT_NEAR(back.y, p.y, 1e-3) << "value " << value;
        }
    }
    // The anchored end stays where the straight strip has it.
    Vector3 end = arc.skin2local({-30, 5, 0});
    EXPECT_NEAR(end.x, -30, 1e-4);
    EXPECT_NEAR(end.y, 5, 1e-4);
}

TEST_F(ArcQuadTest, ValueChangesKeepTheFirstPreviousShapeOfAFrame) {
    ArcQuad& arc = *arcQuad;
    qel->frameCounter = 10;
    arc.setValue(0.5f);
    const int32_t writes = qel->statVertexBufferWrites;
    arc.setValue(0.5f);
    EXPECT_EQ(qel->statVertexBufferWrites, writes) << "the same value is not laid out again";

    qel->frameCounter = 11;
    arc.setValue(1.0f);
    arc.setValue(1.5f);
    // The first change in frame 11 saves the shape from before it, 0.5 with radius 60 / 0.5 = 120.
    // The second must not replace that with 1.0, which was never the shape at the end of a frame.
    EXPECT_FLOAT_EQ(arc.previousValue, 0.5f);
    EXPECT_FLOAT_EQ(arc.previousRadius, 120.0f);
    Vector3 p{10, 2, 0};
    Vector3 previous = arc.skin2localPrevious(p);
    qel->frameCounter = 12;
    // The saved shape belongs to frame 11, so in frame 12 the previous mapping must undo the
    // current one, at value 1.5.
    Vector3 current = arc.local2skinPrevious(arc.skin2local(p));
    EXPECT_NEAR(current.x, p.x, 1e-3) << "an old stamp maps with the current shape";
    qel->frameCounter = 11;
    // With the counter back at 11 the saved shape counts again, and the point mapped through it
    // earlier returns to its start.
    Vector3 back = arc.local2skinPrevious(previous);
    EXPECT_NEAR(back.x, p.x, 1e-3);

    arc.setValue(0.0005f);
    EXPECT_FLOAT_EQ(arc.value, 0);
    EXPECT_FLOAT_EQ(arc.vertexBuffer.vertices[0].x, 30) << "a tiny bend is straight";
}

}  // namespace
