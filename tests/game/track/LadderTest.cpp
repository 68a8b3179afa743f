#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/media/Quad.h"
#include "game/PlayFieldFixture.h"
#include "game/track/Ladder.h"
#include "game/track/SplinePath.h"

namespace {

// A straight path along x from (0, 0) with the given length, and the sheet "ladder": a 64 x 10 picture of two
// 32 x 10 frames, kept in a texture of a power-of-two size.
class LadderTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        ladderSheet = sheets->add("ladder", 32, 10, {0xFF804020u, 0xFF204080u});
    }
    void buildStraight(SplinePath& path, float length) {
        path.points = {{0, 0, 0}, {length, 0, 0}};
        path.tangents = {{length / 3, 0, 0}, {length / 3, 0, 0}};
        path.build();
    }
    Texture* ladderSheet = nullptr;
};

TEST_F(LadderTest, PairsEveryTwelveUnitsAcrossThePathUpToTheLength) {
    SplinePath path;
    buildStraight(path, 100);
    Ladder ladder;
    ASSERT_NE(ladder.pSkin, nullptr);
    ASSERT_TRUE(ladder.ownsSkin);
    ladder.build(path, path.length);
    const VertexBuffer& buffer = ladder.pSkin->vertexBuffer;
    ASSERT_EQ(buffer.vertexCount, 20) << "10 pairs for 100 units";
    for (int32_t i = 0; i < 20; ++i) {
        const float s = i / 2 < 9 ? 12.0f * float(i / 2) : path.length;
        const Vertex& v = buffer.vertices[i];
        // The last pair lies at the path's end, which is its last sample (at 96).
        EXPECT_NEAR(v.x, std::min(s, 96.0f), 1e-3f) << i;
        // Half the frame's height to the left of the heading for even vertices, to the right for odd ones.
        EXPECT_NEAR(v.y, i % 2 ? -5.0f : 5.0f, 1e-4f) << i;
        EXPECT_EQ(v.z, 0.0f);
        // Along: the texture repeats every texture width; across: the first frame's rows of the texture.
        EXPECT_NEAR(v.u, s / float(ladderSheet->width), 1e-5f) << i;
        EXPECT_EQ(v.v, i % 2 ? 10.0f / float(ladderSheet->height) : 0.0f) << i;
    }
}

TEST_F(LadderTest, PositionsAreSquashedButTheStripsWidthIsNot) {
    SplinePath path;
    path.points = {{0, 0, 0}, {0, 100, 0}};
    path.tangents = {{0, 100.0f / 3, 0}, {0, 100.0f / 3, 0}};
    path.build();
    Ladder ladder;
    ladder.build(path, 30);
    const VertexBuffer& buffer = ladder.pSkin->vertexBuffer;
    ASSERT_EQ(buffer.vertexCount, 8) << "trunc(30 / 12 + 2) pairs";
    const float along[8] = {0, 0, 12, 12, 24, 24, 30, 30};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(buffer.vertices[i].y, along[i] * 0.8f, 1e-3f) << i;
        EXPECT_NEAR(buffer.vertices[i].x, i % 2 ? 5.0f : -5.0f, 1e-3f) << i;
    }
}

TEST_F(LadderTest, NothingToBuildGivesTwoPairsAtTheStartAndTheStripIsUploaded) {
    SplinePath path;
    buildStraight(path, 100);
    Ladder ladder;
    for (float length : {0.0f, -40.0f}) {
        ladder.build(path, length);
        const VertexBuffer& buffer = ladder.pSkin->vertexBuffer;
        ASSERT_EQ(buffer.vertexCount, 4) << length;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(buffer.vertices[i].x, 0.0f, 1e-5f);
            EXPECT_EQ(buffer.vertices[i].u, 0.0f);
        }
    }
    // Rebuilding with a longer strip reallocates the buffer and writes it to the device.
    device->calls.clear();
    ladder.build(path, 50);
    EXPECT_EQ(ladder.pSkin->vertexBuffer.vertexCount, 12);
    bool written = false;
    for (const std::string& call : device->calls) written |= call.rfind("writeVertexBuffer", 0) == 0;
    EXPECT_TRUE(written);
}

}  // namespace
