/*
 * Flattens points, lines, strips and fans into plain point, line or triangle lists on the CPU.
 * append() records the list kind, walks the vertices in the order their primitive type dictates
 * and hands each one to push(), which transforms it and adds it to the stream. The stream holds
 * one kind at a time, so a caller compares kindOf() with kind() and draws and clears before
 * switching.
 */
#include "platform/VertexBatch.h"

namespace platform {

VertexBatch::Kind VertexBatch::kindOf(GpuPrimitive type) {
    switch (type) {
        case GpuPrimitive::PointList:
            return Kind::Points;
        case GpuPrimitive::LineList:
        case GpuPrimitive::LineStrip:
            return Kind::Lines;
        default:
            return Kind::Triangles;
    }
}

// Strips and fans share vertices: 4 strip triangles take 4 + 2 = 6, while 4 listed ones take 12.
int32_t VertexBatch::vertexCount(GpuPrimitive type, int32_t primitiveCount) {
    switch (type) {
        case GpuPrimitive::PointList:
            return primitiveCount;
        case GpuPrimitive::LineList:
            return primitiveCount * 2;
        case GpuPrimitive::LineStrip:
            return primitiveCount + 1;
        case GpuPrimitive::TriangleList:
            return primitiveCount * 3;
        default:
            return primitiveCount + 2;  // strips and fans
    }
}

// Tests the fourth column, which push() never reads; a matrix failing this would lose its
// perspective there.
bool VertexBatch::isAffine(const float* m) {
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

bool VertexBatch::isIdentity(const float* m) {
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

void VertexBatch::clear() {
    stream.clear();
    current = Kind::None;
}

void VertexBatch::push(const GpuVertex& v, const float* m) {
    if (!m) {
        stream.push_back(v);
        return;
    }
    // Row vector times matrix, as the driver would do it with the world matrix.
    stream.push_back({v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                      v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14], v.color, v.u, v.v});
}

void VertexBatch::append(GpuPrimitive type, const GpuVertex* v, int32_t count, const float* world) {
    // Set without comparing, so appending another kind to a filled stream would relabel the
    // vertices already in it.
    current = kindOf(type);
    switch (type) {
        case GpuPrimitive::PointList:
        case GpuPrimitive::LineList:
        case GpuPrimitive::TriangleList:
            for (int32_t i = 0; i < count; ++i) push(v[i], world);
            break;
        case GpuPrimitive::LineStrip:
            for (int32_t i = 0; i + 1 < count; ++i) {
                push(v[i], world);
                push(v[i + 1], world);
            }
            break;
        case GpuPrimitive::TriangleStrip:
            // Every other triangle of a strip is wound the other way round, as the driver orders them.
            for (int32_t i = 0; i + 2 < count; ++i) {
                // Five vertices give 0 1 2, then 2 1 3, then 2 3 4.
                push(v[i % 2 ? i + 1 : i], world);
                push(v[i % 2 ? i : i + 1], world);
                push(v[i + 2], world);
            }
            break;
        case GpuPrimitive::TriangleFan:
            for (int32_t i = 1; i + 1 < count; ++i) {
                push(v[0], world);
                push(v[i], world);
                push(v[i + 1], world);
            }
            break;
    }
}

}  // namespace platform
