#pragma once
// The frame statistics drawn over the picture while debugging: the rates (debugLevel bit 1) and the
// clock, time split and per-frame counters (bit 2), top-left, one debug-font line each.
#include <string>
#include <vector>

// The overlay's text lines for the debug level.
std::vector<std::u16string> debugOverlayLines(int32_t level);
// Draws the lines through the console's camera with the debug font; nothing without either.
void drawDebugOverlay();
