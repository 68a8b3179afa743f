// fontbuild FONT OUTFOLDER SANS SANSBOLD ROUND ICONFOLDER
// Draws the bitmap font FONT (a page file base such as "font-medium") from the three faces and the icon
// pictures, and writes its glyph pages "OUTFOLDER/FONT-N.tga" with their ".preload" records: one frame per
// code-page-1252 byte from the font's first code, icons at the control codes the game's texts use.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FontSpec.h"
#include "GlyphFrame.h"
#include "GlyphRasterizer.h"
#include "IconRasterizer.h"
#include "PageAtlas.h"
#include "engine/media/CodePageTables.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "fontbuild: %s\n", message.c_str());
    return 1;
}

// Bytes code page 1252 leaves undefined.
bool undefinedByte(int32_t code) {
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

// The accents the engine lays over base letters to build the accented letters.
bool compositeAccent(uint32_t codePoint) {
    static const uint32_t accents[] = {0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x00B0, 0x00B8};
    return std::find(std::begin(accents), std::end(accents), codePoint) != std::end(accents);
}

// The frame of one code-page byte.
bool frameFor(int32_t code, const FontSpec& spec, GlyphRasterizer& glyphs, IconRasterizer& icons, GlyphFrame& frame,
              std::string& error) {
    const CodePageTable& table = *findBuiltInCodePage(u"1252");
    GlyphInk ink;
    if (code < 0x20) {
        if (!spec.icons || !icons.has(code)) {
            frame = GlyphFrame::blank(spec, 1);
            return true;
        }
        if (!icons.render(code, ink)) {
            error = icons.error;
            return false;
        }
        if (GlyphFrame::cut(ink, spec, false, frame, error)) return true;
        error = spec.fileBase + " icon " + std::to_string(code) + ": " + error;
        return false;
    }
    if (code == 0x20 || undefinedByte(code) || (code == 0x7F && !spec.composites)) {
        frame = GlyphFrame::blank(spec, 1);  // the space never gets a glyph; the others are never used
        return true;
    }
    if (code == 0xA0) {
        // Advances like a space and spans the whole line box, so the box is as tall as the font asks even
        // where no glyph's ink reaches its bottom row.
        frame = GlyphFrame::blank(spec, spec.spaceWidth - spec.spacing, spec.lineHeight);
        return true;
    }
    // Byte 0x7F carries the dotless i that the accented small i's are built on.
    const uint32_t codePoint = code == 0x7F ? 0x0131 : table[size_t(code)] & 0xFFFF;
    // The sliders draw a row of "|" ticks 7 units apart in the plain fonts: at most 5 pixels each.
    const bool sliderTick = codePoint == u'|' && spec.outline == 0;
    const bool accent = spec.composites && compositeAccent(codePoint);
    const bool centred = sliderTick || accent;
    if (!glyphs.render(codePoint, centred, sliderTick ? 5 : 0, ink)) {
        error = glyphs.error;
        return false;
    }
    if (!GlyphFrame::cut(ink, spec, accent, frame, error)) {
        error = spec.fileBase + " byte " + std::to_string(code) + ": " + error;
        return false;
    }
    return true;
}

// The line box the engine will measure: the tallest frame is the line, 'A' ends on the baseline.
bool checkLineBox(const FontSpec& spec, const std::vector<GlyphFrame>& frames, std::string& error) {
    int32_t tallest = 0;
    for (const GlyphFrame& f : frames) tallest = std::max(tallest, f.height);
    const int32_t heightOfA = frames[size_t('A' - spec.firstCode)].height;
    if (tallest != spec.lineHeight || heightOfA != spec.baseline) {
        error = spec.fileBase + ": tallest frame " + std::to_string(tallest) + " (want " +
                std::to_string(spec.lineHeight) + "), 'A' " + std::to_string(heightOfA) + " (want " +
                std::to_string(spec.baseline) + ")";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: fontbuild FONT OUTFOLDER SANS SANSBOLD ROUND ICONFOLDER\n");
        return 2;
    }
    const std::string fontName = argv[1], outFolder = argv[2];
    const std::map<FaceRole, std::string> faceFiles = {
        {FaceRole::Sans, argv[3]}, {FaceRole::SansBold, argv[4]}, {FaceRole::Round, argv[5]}};
    const auto& specs = fontSpecs();
    const auto spec =
        std::find_if(specs.begin(), specs.end(), [&](const FontSpec& s) { return s.fileBase == fontName; });
    if (spec == specs.end()) return fail("unknown font '" + fontName + "'");

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return fail("cannot start FreeType");
    int status = 0;
    {
        // Characters the drawing face lacks come from the bold sans.
        GlyphRasterizer glyphs(library, *spec, {faceFiles.at(spec->face), faceFiles.at(FaceRole::SansBold)});
        IconRasterizer icons(*spec, argv[6]);
        std::vector<GlyphFrame> frames;
        std::string error = glyphs.error;
        int32_t total = 0;
        for (int32_t count : spec->pageCodes) total += count;
        for (int32_t code = spec->firstCode; error.empty() && code < spec->firstCode + total; ++code) {
            GlyphFrame frame;
            if (frameFor(code, *spec, glyphs, icons, frame, error)) frames.push_back(std::move(frame));
        }
        PageAtlas atlas(*spec);
        std::error_code ec;
        std::filesystem::create_directories(outFolder, ec);
        if (error.empty() && checkLineBox(*spec, frames, error) && atlas.layOut(std::move(frames)))
            atlas.write(outFolder);
        if (error.empty()) error = atlas.error;
        if (!error.empty()) status = fail(error);
    }
    FT_Done_FreeType(library);
    return status;
}
