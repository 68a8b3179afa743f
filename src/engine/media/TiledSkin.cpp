/*
 * Builds and draws a picture made of a grid of tile quads. The tiles vector starts with null
 * entries, so it must be filled before layout is called, and layout must run before draw. Tile i
 * keeps its four vertices from 4 * i on, the offset that draw passes to the vertex buffer.
 */
#include "engine/media/TiledSkin.h"

#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"

TiledSkin::TiledSkin(int32_t columnCount, int32_t rowCount)
    : columns(columnCount), rows(rowCount), tileCount(columnCount * rowCount), tiles(size_t(tileCount), nullptr) {
    vertexBuffer.resize(4 * tileCount);
}

void TiledSkin::layout() {
    width = 0;
    height = 0;
    if (tileCount <= 0) return;
    for (int32_t c = 0; c < columns; ++c) width += tiles[size_t(c)]->width;
    for (int32_t r = 0; r < rows; ++r) height += tiles[size_t(r * columns)]->height;
    // The skin is centred on its origin: a height of 480 puts the first row's top at 240.
    float y = height / 2;
    Vertex* v = vertexBuffer.vertices.get();
    for (int32_t r = 0; r < rows; ++r) {
        float x = -width / 2;
        const Quad* last = nullptr;
        for (int32_t c = 0; c < columns; ++c) {
            const Quad& q = *tiles[size_t(r * columns + c)];
            const UVRect& uv = q.uvRect;
            *v++ = {x, y, 0, 0xFFFFFFFFu, uv.uL, uv.vT};
            *v++ = {x + q.width, y, 0, 0xFFFFFFFFu, uv.uR, uv.vT};
            *v++ = {x, y - q.height, 0, 0xFFFFFFFFu, uv.uL, uv.vB};
            *v++ = {x + q.width, y - q.height, 0, 0xFFFFFFFFu, uv.uR, uv.vB};
            x += q.width;
            last = &q;
        }
        if (last) y -= last->height;
    }
    vertexBuffer.write();
}

void TiledSkin::draw(Renderable* owner) {
    // Vertex 0 is enough and needs no upload, because VertexBuffer::draw reads the texture factor
    // from it in memory.
    vertexBuffer.setColor(owner->color, false);
    for (int32_t i = 0; i < tileCount; ++i)
        vertexBuffer.draw(tiles[size_t(i)]->texture, PRIMITIVE_TRIANGLESTRIP, 4 * i, 4);
}
