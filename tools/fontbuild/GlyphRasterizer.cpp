/*
 * Draws single characters with FreeType as coverage pictures that fit a font's line box. Opening a
 * face measures its 'H' and 'x' in font units; render then picks a face, derives a vertical
 * mapping for that glyph and draws fill and outline on a canvas with margins. Outlines are loaded
 * unscaled and unhinted, so the scaling is all done here. The first face that has a character
 * wins, which makes the order of the face files a priority list. GlyphFrame::cut later trims the
 * canvas to a frame.
 */
#include "GlyphRasterizer.h"

#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace {

// Applies a coverage curve (gamma above 1 lifts faint pixels) in place.
void applyGamma(Coverage& coverage, double gamma) {
    if (gamma == 1.0) return;
    // Empty and full coverage stay at 0 and 255, while the values between rise: at gamma 1.3, 64
    // becomes 88.
    for (uint8_t& v : coverage.values) v = uint8_t(std::lround(255.0 * std::pow(v / 255.0, 1.0 / gamma)));
}

}  // namespace

// Maps a height in font units to pixels above the baseline in straight pieces that meet at the
// baseline, the small letters' top and the capitals' top. Small letters and capitals thus reach
// their set heights whatever the face's proportions. The divisions rely on 0 < smallUnits <
// capUnits, which openFace enforces. The squash comes last and scales every piece alike.
double GlyphRasterizer::Bend::operator()(double y) const {
    double pixels;
    if (y < 0)
        pixels = y * slopeBelow;
    else if (y <= smallUnits)
        pixels = y * smallPixels / smallUnits;
    else if (y <= capUnits)
        pixels = smallPixels + (y - smallUnits) * (capPixels - smallPixels) / (capUnits - smallUnits);
    else
        pixels = capPixels + (y - capUnits) * slopeAbove;
    return pixels * squash;
}

GlyphRasterizer::GlyphRasterizer(FT_Library library, const FontSpec& spec, const std::vector<std::string>& faceFiles)
    : library(library), spec(spec) {
    // Stops at the first face that fails, with the reason left in error, as a constructor returns
    // nothing.
    for (const std::string& file : faceFiles)
        if (!openFace(file)) return;
    if (faces.empty()) error = "no face for " + spec.fileBase;
}

GlyphRasterizer::~GlyphRasterizer() {
    // Only the faces are released here. The library is borrowed and must still be alive at this
    // point.
    for (Face& f : faces) FT_Done_Face(f.face);
}

bool GlyphRasterizer::openFace(const std::string& file) {
    Face f;
    if (FT_New_Face(library, file.c_str(), 0, &f.face) != 0) {
        error = "cannot open face '" + file + "'";
        return false;
    }
    // Stored before it is measured, so the destructor closes the face even if a check below fails.
    faces.push_back(f);
    // The capitals' and small letters' heights, measured on flat-topped letters.
    auto top = [&](char c) {
        // Index 0 means the face lacks the character. The 0.0 returned for that, or for a failed
        // load, is caught by the check on both heights below.
        FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(c));
        if (index == 0 || FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return 0.0;
        FT_BBox box;
        FT_Outline_Get_CBox(&f.face->glyph->outline, &box);
        return double(box.yMax);
    };
    Face& added = faces.back();
    added.capUnits = top('H');
    added.smallUnits = top('x');
    if (added.capUnits <= 0 || added.smallUnits <= 0 || added.smallUnits >= added.capUnits) {
        error = "face '" + file + "' has no measurable 'H' and 'x'";
        return false;
    }
    // Pixels per font unit, chosen per face so that capitals from a fallback face come out as tall
    // as the others. An 'H' of 1400 units on 14 pixels would give 0.01.
    added.scale = capPixels() / added.capUnits;
    return true;
}

GlyphRasterizer::Face* GlyphRasterizer::faceFor(uint32_t codePoint, FT_UInt& glyphIndex) {
    // glyphIndex belongs to the returned face only; it is 0 when the result is null.
    for (Face& f : faces)
        if ((glyphIndex = FT_Get_Char_Index(f.face, codePoint)) != 0) return &f;
    return nullptr;
}

GlyphRasterizer::Bend GlyphRasterizer::bendFor(const Face& face, double yMin, double yMax) const {
    Bend bend{};
    bend.capUnits = face.capUnits;
    bend.smallUnits = face.smallUnits;
    bend.capPixels = capPixels();
    // The set top includes the outline, and so does the baseline, so one outline width goes at
    // each end. For font-mediumoutline that is 18 - 7 - 2 * 1.5 = 8 pixels of fill.
    bend.smallPixels = spec.lowercaseTop > 0 ? spec.baseline - spec.lowercaseTop - 2 * spec.outline
                                             : std::round(face.smallUnits * face.scale);
    // Start with the face's own slope; the tests below call bend and need these values and the
    // squash in place.
    bend.slopeAbove = bend.slopeBelow = face.scale;
    // Rows the fill may use above the capitals and below the baseline inside the line box: the outline
    // takes its own width beyond the fill.
    const double roomAbove = spec.capitalTop, roomBelow = spec.lineHeight - spec.baseline;
    // Pressing affects only the part above the capitals: with 4 rows of room and marks 500 units
    // high the slope is 0.008, so the top lands exactly on the limit. Squashing shrinks the letter
    // too: capitals of 7 pixels without room and a glyph reaching 9 give 7/9.
    if (yMax > face.capUnits && bend(yMax) > bend.capPixels + roomAbove) {
        if (roomAbove >= 2)
            bend.slopeAbove = roomAbove / (yMax - face.capUnits);  // press the marks above the capitals
        else
            bend.squash = (bend.capPixels + roomAbove) / bend(yMax);  // no room: the whole glyph shrinks
    }
    // Only descenders that are too deep are compressed, so that the lowest point ends at the line
    // box's bottom.
    if (yMin < 0 && -bend(yMin) > roomBelow) bend.slopeBelow = roomBelow / -yMin;
    return bend;
}

void GlyphRasterizer::fillCoverage(FT_Outline& outline, Coverage& coverage) {
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(coverage.height);
    bitmap.width = unsigned(coverage.width);
    // A positive pitch makes FreeType store the top row first, as Coverage does, and a pitch equal
    // to the width means no padding. The bitmap only borrows the buffer, so coverage must be sized
    // beforehand and nothing is freed here.
    bitmap.pitch = coverage.width;
    bitmap.buffer = coverage.values.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    FT_Outline_Get_Bitmap(library, &outline, &bitmap);
}

void GlyphRasterizer::strokeCoverage(FT_Outline& outline, Coverage& coverage) {
    FT_Stroker stroker;
    if (FT_Stroker_New(library, &stroker) != 0) return;
    // The radius is in 1/64 pixel: an outline of 1.5 gives 96.
    FT_Stroker_Set(stroker, FT_Fixed(spec.outline * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_UInt points = 0, contours = 0;
    if (FT_Stroker_ParseOutline(stroker, &outline, 0) == 0 && FT_Stroker_GetCounts(stroker, &points, &contours) == 0) {
        FT_Outline border;
        if (FT_Outline_New(library, points, FT_Int(contours), &border) == 0) {
            // FT_Stroker_Export appends after the points already counted, so the counts of the
            // freshly allocated outline are reset first.
            border.n_points = 0;
            border.n_contours = 0;
            FT_Stroker_Export(stroker, &border);
            fillCoverage(border, coverage);
            FT_Outline_Done(library, &border);
        }
    }
    FT_Stroker_Done(stroker);
}

bool GlyphRasterizer::render(uint32_t codePoint, bool centreInk, int32_t maxAdvance, GlyphInk& ink) {
    FT_UInt index = 0;
    Face* face = faceFor(codePoint, index);
    if (!face || FT_Load_Glyph(face->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        error = spec.fileBase + ": no face draws U+" + std::to_string(codePoint);
        return false;
    }
    FT_GlyphSlot slot = face->face->glyph;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const bool empty = slot->outline.n_points == 0;
    const Bend bend = bendFor(*face, double(box.yMin), double(box.yMax));
    const double xScale = face->scale * spec.widthFactor;
    const double r = spec.outline;
    // The fill starts r in from the frame's left edge; its right outline reaches into the next glyph's frame,
    // where the negative spacing of outlined fonts lets the outlines run together.
    ink.frameAdvance = int32_t(std::lround(slot->metrics.horiAdvance * xScale + r)) - std::max(spec.spacing, 0);
    // A maxAdvance of 0 or less means no limit. The cap has to come before the centring, which
    // uses the final advance.
    if (maxAdvance > 0) ink.frameAdvance = std::min(ink.frameAdvance, maxAdvance);
    double originX = r;
    // Centres the ink itself, not the glyph's advance. With an advance of 10, ink 6 wide and a
    // left bearing of 1, the origin is 2 - 1 = 1 and the ink covers 2 to 8.
    if (centreInk && !empty) originX = (ink.frameAdvance - (box.xMax - box.xMin) * xScale) / 2 - box.xMin * xScale;

    // A canvas with a line box's worth of margin all round.
    const int32_t margin = spec.lineHeight;
    ink.boxLeft = margin;
    ink.boxTop = margin;
    ink.fill = Coverage(ink.frameAdvance + 2 * margin, spec.lineHeight + 2 * margin);
    ink.outer = Coverage(ink.fill.width, ink.fill.height);
    // A glyph without an outline, such as a space, succeeds with a blank canvas and its advance.
    return empty || drawInk(slot->outline, bend, xScale, originX, ink);
}

bool GlyphRasterizer::drawInk(const FT_Outline& source, const Bend& bend, double xScale, double originX,
                              GlyphInk& ink) {
    // Font units to 26.6 canvas pixels, y up from the canvas's bottom edge.
    FT_Outline outline;
    if (FT_Outline_New(library, FT_UInt(source.n_points), source.n_contours, &outline) != 0) {
        error = "out of memory";
        return false;
    }
    // Works on a copy, because the source belongs to the face's glyph slot.
    FT_Outline_Copy(&source, &outline);
    const double r = spec.outline;
    // FreeType counts y upwards from the canvas's bottom. For font-mediumoutline the canvas is 69
    // high and the fill's baseline lies at 69 - (23 + 18 - 1.5) = 29.5, which leaves the outline
    // its 1.5 pixels above the set baseline.
    const double baselineUp = ink.fill.height - (ink.boxTop + spec.baseline - r);
    for (int i = 0; i < outline.n_points; ++i) {
        FT_Vector& p = outline.points[i];
        const double x = ink.boxLeft + originX + double(p.x) * xScale;
        const double y = baselineUp + bend(double(p.y));
        p.x = FT_Pos(std::lround(x * 64));
        p.y = FT_Pos(std::lround(y * 64));
    }
    fillCoverage(outline, ink.fill);
    if (r > 0) {
        strokeCoverage(outline, ink.outer);
        // The stroke covers only a band along the contour, so the fill is merged in to close the
        // glyph's inside.
        for (size_t i = 0; i < ink.outer.values.size(); ++i)
            ink.outer.values[i] = std::max(ink.outer.values[i], ink.fill.values[i]);
    } else {
        ink.outer.values = ink.fill.values;
    }
    FT_Outline_Done(library, &outline);
    // Both pictures get the same rising curve, so outer stays at least as strong as fill.
    // GlyphFrame::cut takes the ratio of the two as the share of white.
    applyGamma(ink.fill, spec.gamma);
    applyGamma(ink.outer, spec.gamma);
    return true;
}
