/*
 * Builds a rectangle's outline as coloured vertices and draws it through a temporary VertexBuffer.
 */
#include "engine/media/FloatRect.h"

#include <algorithm>

#include "engine/foundation/maths/Matrix4.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/VertexBuffer.h"

// A line strip does not close itself, so four sides take five vertices, the first one repeated.
std::array<Vertex, 5> FloatRect::outlineVertices(UColor colour) const {
    return {{{left, top, 0, colour, 0, 0},
             {right, top, 0, colour, 0, 0},
             {right, bottom, 0, colour, 0, 0},
             {left, bottom, 0, colour, 0, 0},
             {left, top, 0, colour, 0, 0}}};
}

void FloatRect::drawOutline(UColor colour) const {
    if (!currentDevice()) return;
    const std::array<Vertex, 5> outline = outlineVertices(colour);
    VertexBuffer buffer(static_cast<int32_t>(outline.size()));
    std::copy(outline.begin(), outline.end(), buffer.vertices.get());
    buffer.write();
    Matrix4 identity;
    matrixIdentity(identity);
    // The corners are already world coordinates, so a transform left from earlier drawing would
    // move them.
    setDeviceTransform(platform::GpuTransform::World, identity);
    buffer.draw(nullptr, PRIMITIVE_LINESTRIP, 0, -1);
}
