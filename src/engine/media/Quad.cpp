/*
 * Builds a textured rectangle centred on its local origin. setSourceRect turns a pixel rectangle
 * into texture coordinates, updateSize derives the size from them, and setSize writes and uploads
 * the four vertices that draw sends as one strip.
 */
#include "engine/media/Quad.h"

#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/Renderable.h"
#include "engine/media/SkinTexture.h"

ClassInfo& Quad::classInfo = engineClass(EngineClass::Quad);

Quad::Quad() {
    if (vertexBuffer.vertexCount != 4) vertexBuffer.resize(4);
}

void Quad::draw(Renderable* owner) {
    vertexBuffer.setColor(owner->color, false);
    vertexBuffer.draw(texture, PRIMITIVE_TRIANGLESTRIP, 0, -1);
}

void Quad::updateSize() {
    QEL_ASSERT("Quad::updateSize", texture);
    setSize((uvRect.uR - uvRect.uL) * texture->layoutWidth(),
            std::fabs(uvRect.vT - uvRect.vB) * texture->layoutHeight());
}

void Quad::setSize(float w, float h) {
    width = w;
    height = h;
    // Strip order is top left, top right, bottom left, bottom right, so both triangles share a
    // diagonal. A 64 by 32 quad spans x -32 to 32 and y -16 to 16.
    const Vertex corners[4] = {
        {-w / 2, h / 2, 0, 0xFFFFFFFFu, uvRect.uL, uvRect.vT},
        {w / 2, h / 2, 0, 0xFFFFFFFFu, uvRect.uR, uvRect.vT},
        {-w / 2, -h / 2, 0, 0xFFFFFFFFu, uvRect.uL, uvRect.vB},
        {w / 2, -h / 2, 0, 0xFFFFFFFFu, uvRect.uR, uvRect.vB},
    };
    for (int i = 0; i < 4; ++i) vertexBuffer.vertices[i] = corners[i];
    vertexBuffer.write();
}

void Quad::setSourceRect(int32_t left, int32_t top, int32_t bottom, int32_t right) {
    QEL_ASSERT("Quad::setSourceRect", texture);
    sourceRect = IntRect{left, top, bottom, right};
    uvRect = {texture->pixelToU(left), texture->pixelToV(top), texture->pixelToU(right), texture->pixelToV(bottom)};
    updateSize();
}
