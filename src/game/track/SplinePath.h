#pragma once
// A spline resampled once at a fixed spacing of arc length, so that whatever moves along it works in plain
// distances: the point a distance from the start, the heading there and the depth there.
#include <cstdint>
#include <vector>

#include "game/track/Spline.h"

class SplinePath : public Spline {
public:
    SplinePath() = default;
    ~SplinePath() override = default;

    // Called once by the owner after all control points are in (two or more, one tangent each, asserted):
    // fills samples, angles and length by walking the curve in 1000 parameter steps per control point, all
    // in single precision.
    void build();
    // The index of the sample at or before the distance (clamped to 0..length) and, when asked, the
    // distance left past it.
    int32_t sampleIndex(float distance, float* remainder) const;
    // The point at the distance, interpolated between samples, with z = 0 and y squashed by 0.8; when asked,
    // the heading (turning the short way between the samples, not wrapped) and the depth (the point's z),
    // both of the unsquashed curve.
    void pointAtDistance(float distance, Vector3& position, float* angle, float* depth) const;
    // Debug drawing: the tangents, each sample's depth as a sideways line coloured by how many decoration
    // sprites of the level lie below it, and the samples coloured by the rate of turn.
    void render() override;

    float length = 0;
    float step = 8.0f;
    std::vector<Vector3> samples;  // sample k lies k * step along the curve
    std::vector<float> angles;     // heading at each sample, atan2(dy, dx)

private:
    std::vector<float> chordHeadings() const;
    void renderDepths(const std::vector<float>& headings) const;
    void renderTurnRates(const std::vector<float>& headings) const;
};
