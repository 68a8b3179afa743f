/*
 * Converts a curve given by parameter into one addressed by distance. The build walks the curve in
 * tiny steps and stores a point and heading each time another 8 units have been covered; lookups
 * then find the two samples around a distance and blend them. Lookups read the samples without
 * checking that there are any, so build has to come first. The debug drawing works from the same
 * samples.
 */
#include "game/track/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/maths/UColor.h"
#include "frontend/app/Global.h"
#include "game/level/DebugLines.h"
#include "game/level/PlayLevel.h"

namespace {

constexpr int32_t kStepsPerPoint = 1000;
constexpr float kGroundSquash = 0.8f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Colours of the depth lines by the number of decoration sprites below the sample.
constexpr uint32_t kDepthColours[12] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu,
                                        0xFFFF00FFu, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
// A turn rate (radians per unit) from which the rate line changes from blue-cyan to red-white.
constexpr float kSharpTurnRate = 1.0f / 65;

int32_t decorationsBelow(float depth) {
    PlayLevel* level = PlayLevel::getCurrent();
    return level ? level->countDecorationsBelow(depth) : 0;
}

}  // namespace

void SplinePath::build() {
    QEL_ASSERT("SplinePath::build", points.size() >= 2 && tangents.size() == points.size());
    // Two points give 2000 steps for their single segment, so dt is 0.0005.
    const float dt = 1.0f / static_cast<float>(kStepsPerPoint * static_cast<int32_t>(points.size()));
    samples.push_back(points[0]);
    angles.push_back(std::atan2(tangents[0].y, tangents[0].x));
    Vector3 prev = points[0];
    float run = 0, prevRun = 0, t = 0, next = step;
    // The parameter is accumulated by repeated addition, as the sample positions depend on its rounding.
    do {
        t += dt;
        const Vector3 p = evaluate(t);
        const Vector3 d = p - prev;
        run += vec3Length(d);
        // If t lands exactly on 1 the loop runs once more; then before is 1, the fraction is 0 and
        // length becomes the run up to that point.
        if (t >= 1) {
            // The run interpolated back to t = 1.
            const float before = t - dt;
            const float fraction = t != before ? (1 - before) / (t - before) : 0.0f;
            length = prevRun + (run - prevRun) * fraction;
        }
        // One parameter step adds one sample at most, so sample k lies at k * step only while a
        // parameter step covers less than the sample spacing.
        if (run >= next) {
            // The crossing is placed inside the step: prevRun 7.5, run 8.5 and next 8 give g =
            // 0.5, halfway between the two points.
            const float g = run != prevRun ? (next - prevRun) / (run - prevRun) : 0.0f;
            samples.push_back(prev + (p - prev) * g);
            angles.push_back(std::atan2(d.y, d.x));
            next += step;
        }
        prev = p;
        prevRun = run;
    } while (t <= 1);
}

int32_t SplinePath::sampleIndex(float distance, float* remainder) const {
    // Not a number has no place on the path (and no integer); it reads as the start.
    if (std::isnan(distance)) distance = 0.0f;
    distance = std::clamp(distance, 0.0f, length);
    // With step 8, distance 20 gives index 2 and remainder 4. The clamp above keeps the index from
    // going negative, but it may name the last sample, which has no successor.
    const int32_t index = static_cast<int32_t>(distance / step);
    if (remainder) *remainder = distance - step * static_cast<float>(index);
    return index;
}

void SplinePath::pointAtDistance(float distance, Vector3& position, float* angle, float* depth) const {
    float remainder = 0;
    const int32_t index = sampleIndex(distance, &remainder);
    const float g = remainder / step;
    const int32_t last = static_cast<int32_t>(samples.size()) - 1;
    // Past the last sample both indexes meet on it, so the result stays there instead of reading
    // beyond the vector.
    const int32_t i0 = std::clamp(index, 0, last);
    const int32_t i1 = std::clamp(index + 1, 0, last);
    position = samples[i0] + (samples[i1] - samples[i0]) * g;
    // The depth must be read before z is cleared, as the curve keeps its depth in z.
    if (depth) *depth = position.z;
    position.z = 0;
    if (angle) *angle = angles[i0] + Global::angleDifference(angles[i0], angles[i1]) * g;
    position.y *= kGroundSquash;
}

std::vector<float> SplinePath::chordHeadings() const {
    // Entry 0 stays 0, because no chord leads to the first sample.
    std::vector<float> headings(samples.size(), 0.0f);
    for (size_t k = 1; k < samples.size(); ++k) {
        const Vector3 chord = samples[k] - samples[k - 1];
        headings[k] = std::atan2(chord.y, chord.x);
    }
    return headings;
}

void SplinePath::render() {
    Spline::render();
    const std::vector<float> headings = chordHeadings();
    renderDepths(headings);
    renderTurnRates(headings);
}

void SplinePath::renderDepths(const std::vector<float>& headings) const {
    std::vector<Vertex> strip;
    for (size_t k = 0; k < samples.size(); ++k) {
        const Vector3& s = samples[k];
        const float a = headings[k] + kHalfPi;
        // The line runs at right angles to the heading and is as long as the depth: heading 0 and
        // depth 50 end it 50 lower in y.
        const Vector3 end = s + Vector3(-std::cos(a), -std::sin(a), 0) * s.z;
        // The table has 12 colours, so larger counts share the last one.
        const int32_t below = std::clamp(decorationsBelow(s.z), 0, 11);
        const UColor colour = kDepthColours[below];
        strip.push_back({s.x, s.y, 0, colour, 0, 0});
        strip.push_back({end.x, end.y, end.z, colour, 0, 0});
    }
    drawDebugLines(strip, PRIMITIVE_LINESTRIP);
}

void SplinePath::renderTurnRates(const std::vector<float>& headings) const {
    std::vector<Vertex> strip;
    for (size_t k = 0; k < samples.size(); ++k) {
        const float previous = k > 0 ? headings[k - 1] : 0.0f;
        // A turn of 0.08 radians between samples 8 apart is a rate of 0.01, under the 1/65 limit,
        // and so is drawn in the blue to cyan range.
        const float rate = std::fabs(Global::angleDifference(previous, headings[k])) / step;
        UColor colour;
        if (rate < kSharpTurnRate)
            colour.lerp(0xFF0000FFu, 0xFF00FFFFu, rate * 65);
        else
            colour.lerp(0xFFFF0000u, 0xFFFFFFFFu, rate * 65);
        strip.push_back({samples[k].x, samples[k].y, 0, colour, 0, 0});
    }
    drawDebugLines(strip, PRIMITIVE_LINESTRIP);
}
