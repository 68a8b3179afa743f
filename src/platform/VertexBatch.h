#pragma once
// Consecutive draws gathered into one vertex stream for a single draw call. Strips and fans are unrolled into
// lists, so every draw of one kind (points, lines or triangles) can join the stream; each draw's vertices are
// moved by its world matrix on the way in, so draws under different world matrices share one call.
#include <cstdint>
#include <vector>

#include "platform/GpuDevice.h"

namespace platform {

class VertexBatch {
public:
    enum class Kind { None, Points, Lines, Triangles };

    // The kind of list a primitive type joins.
    static Kind kindOf(GpuPrimitive type);
    // The number of vertices primitiveCount primitives of the type take.
    static int32_t vertexCount(GpuPrimitive type, int32_t primitiveCount);
    // Whether a row-vector world matrix keeps w at 1, so that a moved vertex needs no w of its own.
    static bool isAffine(const float* matrix16);
    static bool isIdentity(const float* matrix16);

    // Appends the primitives of the count vertices, unrolled into the type's list and moved by the row-vector
    // matrix (null: as they are). The caller flushes first when the kind differs from kind().
    void append(GpuPrimitive type, const GpuVertex* vertices, int32_t count, const float* world);
    Kind kind() const { return current; }
    bool empty() const { return stream.empty(); }
    const std::vector<GpuVertex>& vertices() const { return stream; }
    // Empties the stream; its memory is kept for the next frame.
    void clear();

private:
    void push(const GpuVertex& v, const float* m);

    Kind current = Kind::None;
    std::vector<GpuVertex> stream;
};

}  // namespace platform
