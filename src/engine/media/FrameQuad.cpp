/*
 * Lays one atlas quad out as a three-by-three panel and draws it as three triangle strips.
 * setMargins fixes the inner texture coordinates and runs updateSize, which passes the natural
 * size to setSize; that fills and uploads the vertices draw later uses. A later setSize reuses the
 * stored margins.
 */
#include "engine/media/FrameQuad.h"

#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/Renderable.h"
#include "engine/media/SkinTexture.h"

FrameQuad::FrameQuad(Quad* source) : sourceQuad(source) {
    vertexBuffer.resize(24);
}

void FrameQuad::setMargins(int32_t left, int32_t top, int32_t bottom, int32_t right) {
    margins = IntRect{left, top, bottom, right};
    const int32_t s = qel->hq2x;
    const IntRect& outer = sourceQuad->sourceRect;
    const SkinTexture& texture = *sourceQuad->texture;
    innerUV = {texture.pixelToU(outer.left + left * s), texture.pixelToV(outer.top + top * s),
               texture.pixelToU(outer.right - right * s), texture.pixelToV(outer.bottom - bottom * s)};
    updateSize();
}

void FrameQuad::updateSize() {
    // The height takes the absolute difference because v may run either way.
    const UVRect& uv = sourceQuad->uvRect;
    setSize((uv.uR - uv.uL) * sourceQuad->texture->layoutWidth(),
            std::fabs(uv.vT - uv.vB) * sourceQuad->texture->layoutHeight());
}

void FrameQuad::setSize(float w, float h) {
    if (w <= 0) w = sourceQuad->width;
    if (h <= 0) h = sourceQuad->height;
    width = w;
    height = h;
    const UVRect& uv = sourceQuad->uvRect;
    // Positions are centred on the origin with y upwards: w = 100 with side margins of 8 gives
    // -50, -42, 42, 50.
    const float xs[4] = {-w / 2, -w / 2 + float(margins.left), w / 2 - float(margins.right), w / 2};
    const float us[4] = {uv.uL, innerUV.uL, innerUV.uR, uv.uR};
    const float ys[4] = {h / 2, h / 2 - float(margins.top), -h / 2 + float(margins.bottom), -h / 2};
    const float vs[4] = {uv.vT, innerUV.vT, innerUV.vB, uv.vB};
    Vertex* v = vertexBuffer.vertices.get();
    // Inner rows are stored twice so that each band is a strip of its own, starting at vertex 8 *
    // band.
    for (int band = 0; band < 3; ++band) {
        for (int column = 0; column < 4; ++column) {
            for (int row = band; row <= band + 1; ++row)
                *v++ = {xs[column], ys[row], 0, 0xFFFFFFFFu, us[column], vs[row]};
        }
    }
    vertexBuffer.write();
}

void FrameQuad::draw(Renderable* owner) {
    vertexBuffer.setColor(owner->color, false);
    const bool middleOnly = margins.top == 0 && margins.bottom == 0;
    for (int band = middleOnly ? 1 : 0; band < (middleOnly ? 2 : 3); ++band)
        vertexBuffer.draw(sourceQuad->texture, PRIMITIVE_TRIANGLESTRIP, 8 * band, 8);
}
