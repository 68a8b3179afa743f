#pragma once
// One frame of a glyph page: 32-bit pixels 0xAARRGGBB, rows from the top. Its top row is the line box's top
// row (the engine hangs glyphs from the pen by their top-left corner); it is as wide as the glyph's advance
// (wider where ink overhangs) and ends just below its lowest inked row (rows of faint antialiasing left out).
#include <cstdint>
#include <string>
#include <vector>

#include "Coverage.h"
#include "FontSpec.h"

struct GlyphFrame {
    int32_t width = 1;
    int32_t height = 1;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(1, 0);

    // An empty frame of a width (at least 1) and a height (at least 1), in the font's clear colour.
    static GlyphFrame blank(const FontSpec& spec, int32_t width, int32_t height = 1);
    // Cuts the frame out of a glyph's canvas: white fill over a black outline, transparent pixels in the
    // font's clear colour (white for plain fonts, black for outlined ones). An accent's frame ends on a row of
    // solid ink, since the engine places the accent by its frame's bottom edge. False (error set) when ink
    // lies above the line box.
    static bool cut(const GlyphInk& ink, const FontSpec& spec, bool accent, GlyphFrame& frame, std::string& error);
};

// Colour of a fully transparent pixel of the font: the text cache copies glyph pixels unblended into rows
// cleared to transparent white (plain fonts) or transparent black (outlined fonts).
uint32_t clearColour(const FontSpec& spec);
