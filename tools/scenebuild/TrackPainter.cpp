/*
 * Draws track as stacked cairo strokes along a polyline, from the widest and darkest to the narrow
 * highlights, so that each later stroke leaves a rim of the one below. paintBank() has to run
 * before paintTrack() for the same stretch, or the embankment would cover the rails. Both leave
 * their colour, line width, cap and join set in the caller's context.
 */
#include "scenebuild/TrackPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scenebuild {

namespace {

constexpr float kSleeperSpacing = 10;
constexpr float kSleeperLength = 26;

void rgb(cairo_t* cr, uint32_t colour, double alpha = 1) {
    cairo_set_source_rgba(cr, (colour >> 16 & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                          alpha);
}

// The height of a raised point above the ground, in picture pixels.
float bankHeight(float depth) {
    // Depth 5 or less gives 0; depth 25 gives (25 - 5) * 0.7 = 14 pixels.
    return std::max(0.0f, (depth - 5) * 0.7f);
}

// The unit direction of the line at point i.
void direction(const std::vector<TrackPoint>& line, size_t i, float& dx, float& dy) {
    // Inner points take the direction from the previous to the next point, which smooths corners;
    // the two ends use their single neighbour.
    const size_t a = i > 0 ? i - 1 : i;
    const size_t b = std::min(i + 1, line.size() - 1);
    dx = line[b].x - line[a].x;
    dy = line[b].y - line[a].y;
    const float len = std::hypot(dx, dy);
    // Where the two points coincide the direction stays (0, 0), and offsetLine() then leaves the
    // point unmoved.
    if (len > 0) dx /= len, dy /= len;
}

// Uses the cap and join already set in the context.
void strokeLine(cairo_t* cr, const std::vector<TrackPoint>& line, double width, uint32_t colour, double alpha = 1) {
    cairo_new_path(cr);
    TrackPainter::addPolyline(cr, line);
    cairo_set_line_width(cr, width);
    rgb(cr, colour, alpha);
    cairo_stroke(cr);
}

void paintSleepers(cairo_t* cr, const std::vector<TrackPoint>& line) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    for (size_t i = 1; i < line.size(); ++i) {
        const TrackPoint& a = line[i - 1];
        const TrackPoint& b = line[i];
        const float span = b.distance - a.distance;
        if (span <= 0) continue;
        // Sleepers sit at multiples of 10 of the distance along the path, not from the line's
        // start, so a stretch painted again as a separate piece gets them in the same places.
        // Between distances 16 and 24 the first is at 20, halfway along. One that falls exactly on
        // b is left to the next segment, so it isn't added twice.
        for (float d = std::ceil(a.distance / kSleeperSpacing) * kSleeperSpacing; d < b.distance; d += kSleeperSpacing) {
            const float g = (d - a.distance) / span;
            const float x = a.x + (b.x - a.x) * g, y = a.y + (b.y - a.y) * g;
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            if (len <= 0) continue;
            // The unit normal times half the sleeper length, 13 pixels to either side of the
            // middle.
            const float nx = -(b.y - a.y) / len * kSleeperLength / 2, ny = (b.x - a.x) / len * kSleeperLength / 2;
            cairo_move_to(cr, x - nx, y - ny);
            cairo_line_to(cr, x + nx, y + ny);
        }
    }
    // All sleepers in one path: a dark edge, then the wood.
    cairo_set_line_width(cr, 5.5);
    rgb(cr, 0x3e2a18);
    // Keeps the path for the second stroke, which leaves a dark rim of 1 pixel on both sides.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3.5);
    rgb(cr, 0x8a6040);
    cairo_stroke(cr);
}

}  // namespace

void TrackPainter::addPolyline(cairo_t* cr, const std::vector<TrackPoint>& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (i == 0) cairo_move_to(cr, line[i].x, line[i].y);
        else cairo_line_to(cr, line[i].x, line[i].y);
    }
}

std::vector<TrackPoint> TrackPainter::offsetLine(const std::vector<TrackPoint>& line, float offset) {
    std::vector<TrackPoint> out = line;
    for (size_t i = 0; i < line.size(); ++i) {
        float dx = 0, dy = 0;
        direction(line, i, dx, dy);
        // With y pointing down, travel to the right (dx = 1, dy = 0) and an offset of 7 move the
        // point 7 pixels down, the right-hand side. Distance and depth stay as they were.
        out[i].x = line[i].x - dy * offset;
        out[i].y = line[i].y + dx * offset;
    }
    return out;
}

void TrackPainter::paintBank(cairo_t* cr, const std::vector<TrackPoint>& line) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The shadow falls down and to the right, further the higher the track; the embankment is built in
    // layers from the ground up, darker at the foot. Each layer is one path of all the raised segments.
    auto layer = [&](float along, float down, double width) {
        cairo_new_path(cr);
        for (size_t i = 1; i < line.size(); ++i) {
            const float h0 = bankHeight(line[i - 1].depth), h1 = bankHeight(line[i].depth);
            // Skips a segment only when both ends are within half a pixel of the ground, so a ramp
            // keeps the segment where it starts to rise.
            if (h0 <= 0.5f && h1 <= 0.5f) continue;
            cairo_move_to(cr, line[i - 1].x + h0 * along, line[i - 1].y + h0 * down);
            cairo_line_to(cr, line[i].x + h1 * along, line[i].y + h1 * down);
        }
        cairo_set_line_width(cr, width);
        // A single stroke covers the whole path, so the translucent shadow doesn't darken where
        // segments overlap.
        cairo_stroke(cr);
    };
    rgb(cr, 0x1a2a10, 0.3);
    layer(0.7f, 1.3f, kBallastWidth + 8);
    // Runs from the foot (t = 1, shifted down by the full height, 46 wide, shade 0.65) to the top
    // (t = 0, unshifted, 40 wide, full shade), so that upper layers cover lower ones.
    for (int step = 12; step >= 0; --step) {
        const float t = float(step) / 12;
        const double shade = 1 - 0.35 * t;
        cairo_set_source_rgb(cr, 0.55 * shade, 0.50 * shade, 0.36 * shade);
        layer(0, t, kBallastWidth + 10 + 6 * t);
    }
}

void TrackPainter::paintTrack(cairo_t* cr, const std::vector<TrackPoint>& line, bool deck) {
    if (line.size() < 2) return;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Butt caps end the bed exactly at the line's ends; paintBank() leaves round ones set.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // One point above depth 6 gives the whole line the lighter ballast.
    const bool raised = std::any_of(line.begin(), line.end(), [](const TrackPoint& p) { return p.depth > 6; });
    if (deck) {
        // The deck is 42 and 38 wide under a ballast edge of 33, so a light strip of 2.5 pixels
        // and a dark rim of 2 show on both sides.
        strokeLine(cr, line, kBallastWidth + 12, 0x4e473a);
        strokeLine(cr, line, kBallastWidth + 8, 0xb8ae98);
    }
    // Ballast: a dark edge, the bed, and a lighter crown along the middle.
    strokeLine(cr, line, kBallastWidth + 3, 0x3c342c);
    strokeLine(cr, line, kBallastWidth, raised ? 0x8a7e6c : 0x7a6e5e);
    strokeLine(cr, line, kBallastWidth - 10, raised ? 0x9a8e7a : 0x8a7e6a, 0.8);
    paintSleepers(cr, line);
    for (float side : {-kGauge / 2, kGauge / 2}) {
        const std::vector<TrackPoint> rail = offsetLine(line, side);
        strokeLine(cr, rail, 3.4, 0x2e3036);
        // The highlight is shifted 0.6 pixels to the left of travel, so more of the dark rail
        // shows on its right.
        strokeLine(cr, offsetLine(rail, -0.6f), 1.3, 0xd4d8e0);
    }
}

}  // namespace scenebuild
