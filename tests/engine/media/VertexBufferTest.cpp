/*
 * Checks vertex buffers through the calls and draws that a recording device receives. A buffer
 * owns a memory copy of its vertices and a device buffer; vertices are edited in memory, then sent
 * by write, by some colour changes or by a draw. Tests clear the recorded calls, draws or counters
 * before the step they measure, because these add up across steps. Draws are also checked for the
 * render state they leave behind, since the next draw starts from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/VertexBuffer.h"
#include "support/TestSupport.h"

namespace {

using drawingtest::DeviceTexture;
using drawingtest::RecordingDrawingTest;

class VertexBufferTest : public RecordingDrawingTest {};

TEST_F(VertexBufferTest, ResizeMakesAndReleasesTheDeviceBuffer) {
    VertexBuffer empty;
    EXPECT_EQ(empty.vertexCount, 0);
    EXPECT_EQ(empty.dxVBuffer, 0u);
    {
        VertexBuffer vb(6);
        EXPECT_EQ(device->calls, (std::vector<std::string>{"createVertexBuffer 6"}));
        const platform::GpuVertexBuffer first = vb.dxVBuffer;
        vb.vertices[2].x = 7;
        vb.resize(6);  // the same count keeps buffer and contents
        EXPECT_EQ(vb.dxVBuffer, first);
        EXPECT_EQ(vb.vertices[2].x, 7);
        // A new count replaces the device buffer, the old one being destroyed before the new one
        // is made. A count of zero just destroys it, so the destructor at the end of this block
        // has nothing more to release.
        vb.resize(3);
        vb.resize(0);
        EXPECT_EQ(vb.vertexCount, 0);
        EXPECT_EQ(vb.vertices, nullptr);
        // On an empty buffer draw and write must return without a device call; the list of calls
        // below has no entry for either.
        vb.draw(nullptr, PRIMITIVE_TRIANGLELIST, 0, -1);  // nothing left to draw
        vb.write();
    }
    EXPECT_EQ(device->calls, (std::vector<std::string>{"createVertexBuffer 6", "destroyVertexBuffer 1",
                                                       "createVertexBuffer 3", "destroyVertexBuffer 2"}));
    EXPECT_TRUE(device->draws.empty());
}

TEST_F(VertexBufferTest, WritesAreCountedAndColoursSetOnOneOrAllVertices) {
    VertexBuffer vb(4);
    for (int i = 0; i < 4; ++i) vb.vertices[i].color = 0xFF000000u;
    // Drops the creation call, so the list holds nothing but uploads from here on.
    device->calls.clear();
    vb.setColor(0x11223344u, false);  // memory only
    EXPECT_EQ(vb.vertices[0].color, 0x11223344u);
    EXPECT_EQ(vb.vertices[1].color, 0xFF000000u);
    EXPECT_TRUE(device->calls.empty());
    // Setting all vertices also uploads them, while the single-vertex call above stayed in memory.
    // Together with the explicit write that makes two uploads of four vertices, and both are
    // counted.
    vb.setColor(0x55667788u, true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vb.vertices[i].color, 0x55667788u);
    vb.write();
    EXPECT_EQ(device->calls, (std::vector<std::string>{"writeVertexBuffer 1 4", "writeVertexBuffer 1 4"}));
    EXPECT_EQ(qelObject().statVertexBufferWrites, 2);
}

TEST_F(VertexBufferTest, PrimitiveKindsAndCounts) {
    struct Case {
        // A count of -1 means all vertices from first to the end: 8 vertices from 4 leave 4, which
        // a triangle strip turns into 4 - 2 = 2 triangles.
        int32_t type, vertices, first, count;
        std::string call;
        // Counts the vertices in the range, not those the primitives use: a triangle list over 7
        // vertices draws 7 / 3 = 2 triangles from 6 of them but adds 7.
        int32_t verticesCounted;
    };
    const Case cases[] = {
        {PRIMITIVE_POINTLIST, 5, 0, -1, "type 0 from 0 count 5", 5},
        {PRIMITIVE_LINELIST, 5, 0, -1, "type 1 from 0 count 2", 5},
        {PRIMITIVE_LINESTRIP, 5, 1, 3, "type 2 from 1 count 2", 3},
        {PRIMITIVE_TRIANGLELIST, 7, 0, -1, "type 3 from 0 count 2", 7},
        {PRIMITIVE_TRIANGLESTRIP, 8, 4, -1, "type 4 from 4 count 2", 4},
        {PRIMITIVE_TRIANGLEFAN, 6, 0, -1, "type 5 from 0 count 4", 6},
    };
    for (const Case& c : cases) {
        device->draws.clear();
        qelObject().statVerticesDrawn = 0;
        {
            VertexBuffer vb(c.vertices);
            for (int i = 0; i < c.vertices; ++i) vb.vertices[i] = Vertex();
            vb.draw(nullptr, c.type, c.first, c.count);
        }
        ASSERT_EQ(device->draws.size(), 1u) << c.call;
        // Just the end of the recorded call is compared, so the row need not know what precedes
        // the type.
        EXPECT_TRUE(device->draws[0].call.ends_with(c.call)) << device->draws[0].call;
        EXPECT_EQ(qelObject().statVerticesDrawn, c.verticesCounted) << c.call;
    }
}

TEST_F(VertexBufferTest, UnknownPrimitiveTypeIsFatal) {
    // Set before the child starts so that its fatal error does not wait on a message box.
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] {
                  VertexBuffer vb(3);
                  // Type 6 is the first value past the triangle fan, which is 5.
                  vb.draw(nullptr, 6, 0, -1);
              }),
              255);
    bool logged = false;
    for (const std::string& line : engine.e.logTexts())
        logged |= line.find("Unknown primitive type 6") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(VertexBufferTest, FirstVertexColourBecomesTheTextureFactor) {
    VertexBuffer vb(4);
    for (int i = 0; i < 4; ++i) vb.vertices[i] = {0, 0, 0, 0xFF0000FFu, 0, 0};
    // Vertex 0 differs from the other three, so the factor can have come from nowhere else.
    vb.vertices[0].color = 0x80FF8040u;
    vb.draw(nullptr, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].state.textureFactor, 0x80FF8040u);
    EXPECT_EQ(device->draws[0].texture, 0u);  // untextured: stage 0 cleared

    // The screenshot's alpha pass keeps its own factor.
    engine.graphics->bAlphaPass = true;
    engine.graphics->renderState.textureFactor = 0xFFFFFFFFu;
    vb.draw(nullptr, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    EXPECT_EQ(device->draws[1].state.textureFactor, 0xFFFFFFFFu);
}

TEST_F(VertexBufferTest, TextureWithoutAlphaDrawsWithoutBlendingAndRestoresIt) {
    DeviceTexture opaque(2, 2, false), translucent(2, 2, true);
    VertexBuffer vb(4);
    for (int i = 0; i < 4; ++i) vb.vertices[i] = Vertex();
    // The opaque draw comes first on purpose: if it left blending off, the translucent draw after
    // it would be recorded without blending.
    vb.draw(&opaque, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    vb.draw(&translucent, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_FALSE(device->draws[0].state.alphaBlend);
    EXPECT_EQ(device->draws[0].texture, opaque.handle);
    EXPECT_TRUE(device->draws[1].state.alphaBlend);
    EXPECT_EQ(device->draws[1].texture, translucent.handle);
    // Both the engine's record and the device must agree that blending is on again; a mismatch
    // would let a later state change be skipped.
    EXPECT_TRUE(engine.graphics->renderState.alphaBlend);
    EXPECT_TRUE(device->renderState.alphaBlend);
}

TEST_F(VertexBufferTest, DebugOutlinesRedrawUntexturedAndRestoreColours) {
    DeviceTexture picture(2, 2);
    VertexBuffer vb(4);
    for (int i = 0; i < 4; ++i) vb.vertices[i] = {0, 0, 0, 0xFF123456u, 0, 0};
    qelObject().debugLevel = 0x40 | 0x08;
    qelObject().statVertexBufferWrites = 0;
    vb.draw(&picture, PRIMITIVE_TRIANGLESTRIP, 0, -1);
    // The picture is drawn once as usual, then again without a texture as a translucent overlay,
    // then as a line strip whose 4 vertices give 3 lines.
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[0].texture, picture.handle);
    EXPECT_EQ(device->draws[1].texture, 0u);
    EXPECT_EQ(device->draws[1].state.textureFactor, 0x40FFFFFFu);
    EXPECT_TRUE(device->draws[2].call.ends_with("type 2 from 0 count 3"));  // the line strip
    // The extra passes borrow the vertex colours, so the caller's values must be back in place
    // once draw returns.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vb.vertices[i].color, 0xFF123456u);
    EXPECT_EQ(qelObject().statVertexBufferWrites, 0);  // the outline's uploads are not counted
}

}  // namespace
