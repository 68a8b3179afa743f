/*
 * Draws a vertex list in one call with its positions taken as they stand; the identity world
 * transform stays set afterwards, while an empty list leaves it untouched.
 */
#include "game/level/DebugLines.h"

#include "engine/foundation/maths/Matrix4.h"
#include "engine/media/GraphicsAccess.h"

void drawDebugLines(const std::vector<Vertex>& vertices, int32_t type) {
    if (vertices.empty()) return;
    Matrix4 identity;
    matrixIdentity(identity);
    setDeviceTransform(platform::GpuTransform::World, identity);
    VertexBuffer buffer(static_cast<int32_t>(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) buffer.vertices[i] = vertices[i];
    buffer.write();
    buffer.draw(nullptr, type, 0, -1);
}
