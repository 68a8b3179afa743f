/*
 * Evaluates points on a chain of Bezier segments and draws the control tangents for debugging.
 */
#include "game/track/Spline.h"

#include <algorithm>
#include <cstdint>

#include "game/level/DebugLines.h"

Vector3 Spline::evaluate(float t) const {
    const int32_t last = static_cast<int32_t>(points.size()) - 1;
    const float f = static_cast<float>(last) * t;
    // Four points make three segments: t = 0.5 gives f = 1.5, so segment 1 with u = 0.5. At t = 1
    // the clamp keeps segment 2, so i + 1 stays in range.
    const int32_t i = std::clamp(static_cast<int32_t>(f), 0, last - 1);
    // The Bezier routine clamps u, so a t just past 1 gives the last point.
    const float u = f - static_cast<float>(i);
    return vec3Bezier(points[i], tangents[i], points[i + 1], tangents[i + 1], u);
}

void Spline::render() {
    std::vector<Vertex> lines;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3 end = points[i] + tangents[i];
        lines.push_back({points[i].x, points[i].y, points[i].z, 0xFF00FF00u, 0, 0});
        lines.push_back({end.x, end.y, end.z, 0xFFFFFF00u, 0, 0});
    }
    drawDebugLines(lines, PRIMITIVE_LINELIST);
}
