#include "GlyphFrame.h"

#include <algorithm>

uint32_t clearColour(const FontSpec& spec) {
    return spec.outline > 0 ? 0x00000000u : 0x00FFFFFFu;
}

GlyphFrame GlyphFrame::blank(const FontSpec& spec, int32_t width, int32_t height) {
    GlyphFrame frame;
    frame.width = std::max(width, 1);
    frame.height = std::max(height, 1);
    frame.pixels.assign(size_t(frame.width) * size_t(frame.height), clearColour(spec));
    return frame;
}

bool GlyphFrame::cut(const GlyphInk& ink, const FontSpec& spec, bool accent, GlyphFrame& frame, std::string& error) {
    // A bottom row this faint is left out: below an accent it would keep the mark a pixel further up, so an
    // accent keeps only rows of more than an eighth of full ink (the dots of a narrow diaeresis fade out in a row
    // fainter than that).
    const uint8_t faintest = accent ? 33 : 24;
    const Coverage& outer = ink.outer;
    int32_t left = ink.boxLeft, right = ink.boxLeft + ink.frameAdvance, bottom = ink.boxTop + 1;
    for (int32_t y = 0; y < outer.height; ++y)
        for (int32_t x = 0; x < outer.width; ++x) {
            if (outer.at(x, y) == 0) continue;
            if (y < ink.boxTop) {
                error = "ink above the line box";
                return false;
            }
            if (y >= ink.boxTop + spec.lineHeight) continue;  // never happens once the rasteriser fits marks
            left = std::min(left, x);
            right = std::max(right, x + 1);
            if (outer.at(x, y) >= faintest) bottom = std::max(bottom, y + 1);
        }
    frame.width = std::max(right - left, 1);
    frame.height = bottom - ink.boxTop;
    frame.pixels.assign(size_t(frame.width) * frame.height, clearColour(spec));
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const int32_t cx = left + x, cy = ink.boxTop + y;
            if (cx >= outer.width) continue;
            const uint32_t alpha = outer.at(cx, cy);
            if (alpha == 0) continue;
            uint32_t grey = 0xFF;
            if (spec.outline > 0) {
                // White fill laid over the black outline: the colour is the fill's share of the coverage.
                grey = std::min<uint32_t>(0xFF, (uint32_t(ink.fill.at(cx, cy)) * 0xFF + alpha / 2) / alpha);
            }
            frame.pixels[size_t(y) * frame.width + x] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
    return true;
}
