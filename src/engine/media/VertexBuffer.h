#pragma once
// An array of engine vertices kept in memory and mirrored into a device vertex buffer; draws a range of it
// as one primitive type with an optional texture.
#include <cstdint>
#include <memory>

#include "engine/foundation/objects/QelBase.h"
#include "engine/media/Vertex.h"

class SkinTexture;

// Engine primitive types, the type argument of VertexBuffer::draw.
enum PrimitiveType : int32_t {
    PRIMITIVE_POINTLIST = 0,
    PRIMITIVE_LINELIST = 1,
    PRIMITIVE_LINESTRIP = 2,
    PRIMITIVE_TRIANGLELIST = 3,
    PRIMITIVE_TRIANGLESTRIP = 4,
    PRIMITIVE_TRIANGLEFAN = 5,
};

class VertexBuffer : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // An empty buffer: no vertices and no device buffer.
    VertexBuffer() = default;
    // A buffer of count vertices (contents not initialised) with its device buffer.
    explicit VertexBuffer(int32_t count);
    // Releases the device buffer, then frees the vertices.
    ~VertexBuffer() override;

    // A new count frees everything and, when positive, allocates that many vertices and a device buffer;
    // the same count keeps everything.
    void resize(int32_t count);
    // (Re)creates the device buffer of vertexCount vertices; failure is fatal.
    void createDXobject();
    // Copies all vertices into the device buffer and counts one write; nothing without vertices.
    void write();
    // Sets the first vertex's colour, or with all every vertex's colour and uploads them.
    void setColor(UColor color, bool all);
    // Draws count vertices (negative: up to the end) from first as the primitive type, with the texture
    // (null: untextured); an unknown type is fatal.
    void draw(SkinTexture* texture, int32_t type, int32_t first, int32_t count);

    std::unique_ptr<Vertex[]> vertices;
    int32_t vertexCount = 0;
    platform::GpuVertexBuffer dxVBuffer = 0;

private:
    void releaseDXobject();
    void drawDebugOutlines(int32_t type, int32_t first, int32_t count);
};
