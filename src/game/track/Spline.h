#pragma once
// A smooth curve through control points, one tangent each: a chain of cubic Bezier segments, the segment
// between two points leaving the first towards point + tangent and arriving at the second from
// point - tangent.
#include <vector>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class Spline : public QelBase {
public:
    Spline() = default;
    ~Spline() override = default;

    // The point at t in [0, 1], the range divided evenly among the segments; needs two points or more.
    Vector3 evaluate(float t) const;
    // Debug drawing: each control point's tangent as a line, green at the point and yellow at its end.
    void render() override;

    std::vector<Vector3> points;    // filled by the owner, in order along the curve
    std::vector<Vector3> tangents;  // one per point
};
