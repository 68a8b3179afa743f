#pragma once
// A rectangle of four floats in world units (left, top, right, bottom), used to mark places on screen.
#include <array>

#include "engine/foundation/maths/UColor.h"
#include "engine/media/Vertex.h"

struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;

    // The closed outline as five line-strip vertices at z 0: (left, top), (right, top), (right, bottom),
    // (left, bottom), back to (left, top), each with the colour and texture coordinates 0, 0.
    std::array<Vertex, 5> outlineVertices(UColor colour) const;
    // Draws the outline untextured as one line strip with the identity world transform, through a vertex
    // buffer made and released within the call; nothing without a graphics device.
    void drawOutline(UColor colour) const;
};
