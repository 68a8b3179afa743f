#pragma once
// The engine vertex: position, colour word and texture coordinates, 24 bytes, laid out as the graphics
// device's vertex stream takes it.
#include <cstddef>

#include "engine/foundation/maths/UColor.h"
#include "platform/GpuDevice.h"

struct Vertex {
    float x = 0, y = 0, z = 0;
    UColor color;
    float u = 0, v = 0;
};

// The flexible vertex format code of the layout: position, diffuse colour, one texture coordinate pair.
constexpr int32_t D3DFVF_QELVERTEX = 0x142;

static_assert(sizeof(Vertex) == 24);
static_assert(offsetof(Vertex, color) == offsetof(platform::GpuVertex, color));
static_assert(offsetof(Vertex, u) == offsetof(platform::GpuVertex, u));
static_assert(offsetof(Vertex, v) == offsetof(platform::GpuVertex, v));
