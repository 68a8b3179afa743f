#pragma once
// The frame statistics drawn over the picture while debugging: the rates (debugLevel bit 1) and the
// clock, time split and per-frame counters (bit 2), top-left, one debug-font line each; the work-time and
// resident-memory graphs of the latest frames (bit 4), bottom-right.
#include <array>
#include <string>
#include <vector>

#include "engine/media/Camera.h"
#include "engine/media/Vertex.h"

// One line strip of the graphs, its vertices already coloured.
struct OverlayStrip {
    std::vector<Vertex> points;
};

// A graph label; x is the right end of the text, y its top.
struct OverlayLabel {
    float x = 0, y = 0;
    uint32_t colour = 0;
    std::u16string text;
};

struct OverlayGraphs {
    std::vector<OverlayStrip> strips;  // work times, frame period line, then tex, image, stream, sfx stacked
    std::vector<OverlayLabel> labels;
    double scale = 16.0;  // vertical units per megabyte of the memory graph
};

// The statistics rings: work milliseconds (0) and resident bytes (1 textures, 2 images, 3 sounds, 4 streams).
using OverlayRings = std::array<std::array<int32_t, 512>, 5>;

// The overlay's text lines for the debug level.
std::vector<std::u16string> debugOverlayLines(int32_t level);
// The graphs of the latest min(frameCounter, 512) frames, the newest at frameCounter % 512, anchored at the
// view's bottom-right corner; the total label sits lineHeight above the last memory label.
OverlayGraphs debugOverlayGraphs(const OverlayRings& rings, int64_t frameCounter, const ViewRect& view,
                                 double periodSeconds, float lineHeight);
// Draws the lines through the console's camera with the debug font; nothing without either.
void drawDebugOverlay();
