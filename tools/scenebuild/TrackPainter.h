#pragma once
// Paints a stretch of track with cairo exactly along its polyline: the shadow and embankment of a raised
// stretch, then the ballast bed, the wooden sleepers and the two steel rails with their light top edges.
#include <cairo.h>

#include <vector>

#include "scenebuild/SceneTracks.h"

namespace scenebuild {

class TrackPainter {
public:
    // The raised stretch's shadow on the ground and its embankment down to the ground (nothing where the
    // stretch lies on the ground).
    static void paintBank(cairo_t* cr, const std::vector<TrackPoint>& line);
    // Ballast, sleepers and rails; `deck` adds a bridge deck's parapets on both sides.
    static void paintTrack(cairo_t* cr, const std::vector<TrackPoint>& line, bool deck = false);
    // The line moved sideways by `offset` pixels (positive to the right of the direction of travel).
    static std::vector<TrackPoint> offsetLine(const std::vector<TrackPoint>& line, float offset);
    // Adds the polyline to the cairo path.
    static void addPolyline(cairo_t* cr, const std::vector<TrackPoint>& line);

    static constexpr float kBallastWidth = 30;
    static constexpr float kGauge = 14;
};

}  // namespace scenebuild
