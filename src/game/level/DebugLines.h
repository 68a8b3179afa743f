#pragma once
// Debug drawing of coloured, untextured lines in level coordinates.
#include <vector>

#include "engine/media/VertexBuffer.h"

// Sets the identity world transform and draws the vertices through a temporary vertex buffer (filled,
// uploaded, drawn and released) as the primitive type; nothing for an empty list.
void drawDebugLines(const std::vector<Vertex>& vertices, int32_t type);
