/*
 * Converts a level design's launch points and tracks to picture pixels and answers distance
 * questions about them. The constructor runs the track points through the game's conversion and
 * path code and stores the resulting samples at an even spacing. at() relies on that spacing to
 * find a sample by division, and piece() uses at() for its two ends.
 */
#include "scenebuild/SceneTracks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/track/SplinePath.h"

namespace scenebuild {

namespace {

float segmentDistance(float px, float py, const TrackPoint& a, const TrackPoint& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // The projection is clamped so that the nearest point stays on the segment; a segment of no
    // length counts as the point a.
    const float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (a.x + dx * t), py - (a.y + dy * t));
}

}  // namespace

TrackPoint SceneTrack::at(float distance) const {
    distance = std::clamp(distance, 0.0f, length);
    const float step = samples.size() > 1 ? samples[1].distance - samples[0].distance : 8.0f;
    const size_t last = samples.size() - 1;
    // Needs at least one sample. With samples 8 apart, distance 20 gives i0 = 2 and g = (20 - 16)
    // / 8 = 0.5; at the last sample i1 equals i0 and the point is returned as it is.
    const size_t i0 = std::min(size_t(distance / step), last);
    const size_t i1 = std::min(i0 + 1, last);
    const float g = i1 == i0 ? 0.0f : (distance - samples[i0].distance) / step;
    const TrackPoint& a = samples[i0];
    const TrackPoint& b = samples[i1];
    return {distance, a.x + (b.x - a.x) * g, a.y + (b.y - a.y) * g, a.depth + (b.depth - a.depth) * g};
}

std::vector<TrackPoint> SceneTrack::piece(float from, float to) const {
    from = std::clamp(from, 0.0f, length);
    to = std::clamp(to, 0.0f, length);
    std::vector<TrackPoint> out;
    // A range that is empty after clamping, such as one wholly past the end, gives no points at
    // all.
    if (to <= from) return out;
    out.push_back(at(from));
    // Strict comparisons keep a sample that lies exactly on an end from appearing twice.
    for (const TrackPoint& s : samples)
        if (s.distance > from && s.distance < to) out.push_back(s);
    out.push_back(at(to));
    return out;
}

bool SceneTrack::hidden(float distance) const {
    // The start belongs to the section and the end doesn't.
    for (const auto& [start, end] : design->hiddenSections)
        if (distance >= start && distance < end) return true;
    return false;
}

SceneTracks::SceneTracks(const LevelDesign& design) {
    // The origin becomes the picture's centre (400, 300), and y is flipped because picture rows
    // count downwards.
    for (const auto& [gx, gy] : design.launchPoints)
        launchPads.push_back({400 + gx * LevelBase::kGridToUnits, 300 - gy * LevelBase::kGridToUnits});
    for (const DesignTrack& track : design.tracks) {
        std::vector<Vector3> points, handles;
        for (const DesignPoint& p : track.points) {
            points.push_back({p.x, p.y, p.depth});
            handles.push_back({p.hx, p.hy, 0});
        }
        SplinePath path;
        LevelBase::convertTrackPoints(1, 1, int32_t(points.size()), points.data(), handles.data(), path.points,
                                      path.tangents);
        path.build();
        SceneTrack out;
        // Points into the design, which must therefore outlive these tracks.
        out.design = &track;
        out.length = path.length;
        for (size_t i = 0; i < path.samples.size(); ++i) {
            const Vector3& s = path.samples[i];
            out.samples.push_back({float(i) * path.step, 400 + s.x, 300 - s.y, -s.z});
        }
        tracks.push_back(std::move(out));
    }
}

float SceneTracks::distanceToTracks(float x, float y, float beyond) const {
    float best = std::numeric_limits<float>::max();
    for (const SceneTrack& track : tracks) {
        const float end = track.design->tunnelLambda + beyond;
        // A segment that starts before the limit counts in full, so the measured stretch can reach
        // up to one sample step past it.
        for (size_t i = 1; i < track.samples.size() && track.samples[i - 1].distance < end; ++i)
            best = std::min(best, segmentDistance(x, y, track.samples[i - 1], track.samples[i]));
    }
    return best;
}

}  // namespace scenebuild
