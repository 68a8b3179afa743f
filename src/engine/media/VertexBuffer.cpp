/*
 * Keeps vertices in memory and a device copy that write refreshes as a whole. Vertex 0 has a
 * second role: draw reads its colour from memory as the texture factor, so changing that vertex
 * alone needs no upload. Blending that draw switches off is put back after the primitive. The
 * debug outlines call draw again without a texture, and the return for a null texture ends that
 * recursion.
 */
#include "engine/media/VertexBuffer.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/SkinTexture.h"

ClassInfo& VertexBuffer::classInfo = engineClass(EngineClass::VertexBuffer);

namespace {

// The result code of a vertex buffer the device could not make.
constexpr int32_t kOutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
// Colour of the filled debug outline.
constexpr uint32_t kOutlineColor = 0x40FFFFFFu;

struct PrimitiveKind {
    platform::GpuPrimitive device;
    // Turns a vertex count into the primitive count the device takes: 4 vertices make 2 triangles
    // as a strip, 6 make 2 as a list.
    int32_t (*primitives)(int32_t vertices);
};

// Indexed by the engine primitive type.
const PrimitiveKind kPrimitiveKinds[] = {
    {platform::GpuPrimitive::PointList, [](int32_t n) { return n; }},
    {platform::GpuPrimitive::LineList, [](int32_t n) { return n / 2; }},
    {platform::GpuPrimitive::LineStrip, [](int32_t n) { return n - 1; }},
    {platform::GpuPrimitive::TriangleList, [](int32_t n) { return n / 3; }},
    {platform::GpuPrimitive::TriangleStrip, [](int32_t n) { return n - 2; }},
    {platform::GpuPrimitive::TriangleFan, [](int32_t n) { return n - 2; }},
};

int32_t debugLevel() {
    return qel ? qel->debugLevel : 0;
}

}  // namespace

VertexBuffer::VertexBuffer(int32_t count) {
    resize(count);
}

VertexBuffer::~VertexBuffer() {
    releaseDXobject();
    vertices.reset();
}

void VertexBuffer::resize(int32_t count) {
    // Old contents are not carried over when the count changes. A negative count is stored as it
    // is, and write, setColor and draw treat it as empty.
    if (count == vertexCount) return;
    releaseDXobject();
    vertices.reset();
    vertexCount = count;
    if (count > 0) {
        vertices.reset(new Vertex[static_cast<size_t>(count)]);
        createDXobject();
    }
}

void VertexBuffer::createDXobject() {
    // Clears the handle, so a zero below means that there was no device or that creation failed;
    // both end in the fatal statement.
    releaseDXobject();
    platform::GpuDevice* device = currentDevice();
    if (device) dxVBuffer = device->createVertexBuffer(vertexCount);
    if (!dxVBuffer)
        QEL_FATAL_STATEMENT("VertexBuffer::createDXobject", ErrorManager::getDXErrorString(kOutOfVideoMemory),
                            u"qel->pQelGraphics->dxDevice->CreateVertexBuffer( vertices * sizeof(Vertex), "
                            u"D3DUSAGE_WRITEONLY, D3DFVF_QELVERTEX, D3DPOOL_MANAGED, &dxVBuffer, NULL)");
}

void VertexBuffer::releaseDXobject() {
    if (!dxVBuffer) return;
    if (platform::GpuDevice* device = currentDevice()) device->destroyVertexBuffer(dxVBuffer);
    dxVBuffer = 0;
}

void VertexBuffer::write() {
    if (vertexCount <= 0) return;
    // Without a device there is nothing to copy into; the memory copy stays as it is.
    platform::GpuDevice* device = currentDevice();
    if (!device || !dxVBuffer) return;
    // The cast relies on the size and offset assertions in Vertex.h that tie Vertex to the
    // device's layout.
    device->writeVertexBuffer(dxVBuffer, reinterpret_cast<const platform::GpuVertex*>(vertices.get()), vertexCount);
    if (qel) ++qel->statVertexBufferWrites;
}

void VertexBuffer::setColor(UColor color, bool all) {
    if (vertexCount <= 0) return;
    vertices[0].color = color;
    if (!all) return;
    for (int32_t i = 0; i < vertexCount; ++i) vertices[i].color = color;
    write();
}

void VertexBuffer::draw(SkinTexture* texture, int32_t type, int32_t first, int32_t count) {
    if (vertexCount < 1) return;
    // From first 4 in a buffer of 12 vertices, a count of -1 becomes 8.
    if (count < 0) count = vertexCount - first;
    if (qel) qel->statVerticesDrawn += count;
    QelGraphics* graphics = currentGraphics();
    platform::GpuDevice* device = currentDevice();
    bool blendingOff = false;
    if (!texture) {
        if (device) device->bindTexture(0);
    } else {
        texture->bind();
        // A texture without alpha is drawn unblended; blendingOff is set only if blending was on,
        // so a state that was already off is not switched on afterwards.
        if (!texture->hasAlphaChannel() && graphics && graphics->renderState.alphaBlend) {
            graphics->renderState.alphaBlend = false;
            blendingOff = true;
        }
    }
    // The owner's colour travels in the first vertex and reaches the texture stage as the texture factor.
    if (graphics && !graphics->bAlphaPass) graphics->renderState.textureFactor = vertices[0].color;
    // Must follow the changes to blending and texture factor above, which so far are only stored
    // in renderState.
    applyRenderState();
    if (type < 0 || type >= static_cast<int32_t>(std::size(kPrimitiveKinds)))
        QEL_FATAL("VertexBuffer::draw", format(u"Unknown primitive type %d", type));
    const PrimitiveKind& kind = kPrimitiveKinds[type];
    if (device) device->drawPrimitive(dxVBuffer, kind.device, first, kind.primitives(count));
    if (!texture) return;
    if (blendingOff) {
        graphics->renderState.alphaBlend = true;
        applyRenderState();
    }
    drawDebugOutlines(type, first, count);
}

void VertexBuffer::drawDebugOutlines(int32_t type, int32_t first, int32_t count) {
    const int32_t level = debugLevel();
    // Bit 0x40 redraws the same range filled with kOutlineColor, bit 0x08 as a line strip through
    // its vertices; both can be on at once.
    if (level & 0x40) {
        const UColor saved = vertices[0].color;
        setColor(kOutlineColor, true);
        draw(nullptr, type, first, count);
        setColor(saved, true);
        // The two uploads are the outline's, not the frame's work.
        if (qel) qel->statVertexBufferWrites -= 2;
    }
    if (level & 0x08) draw(nullptr, PRIMITIVE_LINESTRIP, first, count);
}
