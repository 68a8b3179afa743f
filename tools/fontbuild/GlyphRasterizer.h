#pragma once
// Draws one font's characters with FreeType onto glyph canvases. Each face is scaled so that its capitals
// fill the font's capital height exactly, and bent vertically (piecewise linear between the baseline, the
// small letters' height and the capitals' height) so that small letters end exactly on the font's
// small-letter row: the rows the engine places accents and centres texts by. Marks that would leave the line
// box are pressed into it. Outlined fonts get their outline from the FreeType stroker.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

#include "Coverage.h"
#include "FontSpec.h"

class GlyphRasterizer {
public:
    // faceFiles: the drawing face first, then faces that fill characters it lacks. Fails (error set) when
    // a face cannot be opened or has no capitals and small letters to measure.
    GlyphRasterizer(FT_Library library, const FontSpec& spec, const std::vector<std::string>& faceFiles);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    bool ok() const { return error.empty(); }
    // Draws the character; centreInk centres its ink in its advance (accents that the engine centres over a
    // base letter); a maxAdvance above 0 narrows the advance to it. False (error set) when no face has the
    // character.
    bool render(uint32_t codePoint, bool centreInk, int32_t maxAdvance, GlyphInk& ink);

    std::string error;

private:
    // One face and the vertical bend that maps its font units onto the font's rows.
    struct Face {
        FT_Face face = nullptr;
        double capUnits = 0;    // top of 'H'
        double smallUnits = 0;  // top of 'x'
        double scale = 0;       // pixels per font unit, set by the capitals
    };
    // The bend of one glyph: pixels above the baseline for a height in font units.
    struct Bend {
        double capUnits, smallUnits, capPixels, smallPixels;
        double slopeAbove, slopeBelow, squash = 1;
        double operator()(double y) const;
    };

    // Height of the capitals' fill in pixels: from the capitals' row to the baseline, less the outline.
    double capPixels() const { return spec.baseline - spec.capitalTop - 2 * spec.outline; }
    bool openFace(const std::string& file);
    Face* faceFor(uint32_t codePoint, FT_UInt& glyphIndex);
    Bend bendFor(const Face& face, double yMin, double yMax) const;
    // Draws the glyph's outline (font units) onto the ink's canvases: scaled, bent, moved right by originX.
    bool drawInk(const FT_Outline& source, const Bend& bend, double xScale, double originX, GlyphInk& ink);
    void fillCoverage(FT_Outline& outline, Coverage& coverage);
    void strokeCoverage(FT_Outline& outline, Coverage& coverage);

    FT_Library library;
    const FontSpec& spec;
    std::vector<Face> faces;
};
