#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "FontPagesFixture.h"
#include "engine/media/TextureFixture.h"
#include "language/TextTable.h"

namespace {

using fontdata::FontRow;
using fontdata::kFonts;
using fontdata::LoadedFont;

class FontTableTest : public fontdata::FontArchiveEngine, public ::testing::WithParamInterface<FontRow> {};

// Frames, pages and the line box the engine measures from them.
TEST_P(FontTableTest, PagesGiveTheFramesAndLineBoxOfTheFont) {
    const FontRow& row = GetParam();
    LoadedFont loaded(row);
    EXPECT_EQ(int32_t(loaded.pages.size()), row.pages);
    EXPECT_EQ(int32_t(loaded.frameCount()), row.frames);
    EXPECT_EQ(loaded.font.fontHeightRaw, row.lineHeight);
    EXPECT_EQ(loaded.font.fontBaselineRaw, row.baseline);
    for (const auto& page : loaded.pages) {
        EXPECT_LE(page->skinTable.width, 512);
        EXPECT_LE(page->skinTable.height, 512);
    }
    // No extra pages (they would start at glyph 256, past the end of the 1252 table) and no code-point table.
    FileManager& files = *fe.files;
    EXPECT_FALSE(files.fileExists(u"gfx/font/1252/extra-" + std::u16string(row.fileName) + u"-1.tga"));
    EXPECT_FALSE(files.fileExists(u"gfx/font/1252/1252.codepointLUT.bin"));
}

// Capitals and small letters start on the rows the loader gives the font (accents and the capitals'
// centring are placed from them): the first row with any ink is that row, and it is solid.
TEST_P(FontTableTest, CapitalsAndSmallLettersStartOnTheFontsRows) {
    const FontRow& row = GetParam();
    LoadedFont loaded(row);
    struct Case {
        char16_t letter;
        int32_t row;
    };
    std::vector<Case> cases = {{u'H', row.capitalTop}, {u'E', row.capitalTop}, {u'T', row.capitalTop}};
    if (row.lowercaseTop > 0) cases.insert(cases.end(), {{u'x', row.lowercaseTop}, {u'z', row.lowercaseTop}});
    for (const Case& c : cases) {
        const fontdata::GlyphPixels glyph = fontdata::glyphPixels(loaded.font.getSymbol(c.letter)->pBaseQuad);
        ASSERT_NE(glyph.picture, nullptr);
        EXPECT_EQ(fontdata::firstRowWith(glyph, 1), c.row) << char(c.letter);
        EXPECT_EQ(fontdata::firstRowWith(glyph, 0xC0), c.row) << char(c.letter);
    }
}

// What the texts need: the icons, the dotless i and the two accents of 0x88 and 0x98 that composites use, a
// no-break space that advances like a space, composites only where the loader builds them.
TEST_P(FontTableTest, IconsAccentsAndCompositesAreThere) {
    const FontRow& row = GetParam();
    LoadedFont loaded(row);
    FontQuad& font = loaded.font;
    auto hasInk = [](Skin* skin) {
        if (!skin) return false;
        const fontdata::GlyphPixels g = fontdata::glyphPixels(skin);
        return g.picture && fontdata::firstRowWith(g, 0x80) >= 0;
    };
    for (uint16_t code : fontdata::kIconCodes) EXPECT_EQ(hasInk(font.getSymbol(code)->pBaseQuad), row.icons) << code;
    EXPECT_EQ(font.advance(*font.getSymbol(0x00A0)), row.spaceWidth);
    if (!row.composites) {
        EXPECT_EQ(font.getSymbol(0x00E9)->pAccentQuad, nullptr);
        return;
    }
    EXPECT_TRUE(hasInk(font.getSymbol(0x007F)->pBaseQuad)) << "dotless i";
    EXPECT_TRUE(hasInk(font.getSymbol(0x02C6)->pBaseQuad)) << "circumflex at 0x88";
    EXPECT_TRUE(hasInk(font.getSymbol(0x02DC)->pBaseQuad)) << "tilde at 0x98";
    for (char16_t c : std::u16string(u"ÀÃÇÉÎÑÕÜÝŸàãçéîñõüýÿ")) {
        const FontSymbol* symbol = font.getSymbol(c);
        EXPECT_NE(symbol->pAccentQuad, nullptr) << int(c);
    }
    // Accent frames end right below the mark (the engine then leaves 1 pixel above the letter) and centre it
    // (the engine centres the frame over the letter).
    for (char16_t accent : std::u16string(u"`´\u02C6\u02DC¨°")) {
        const fontdata::GlyphPixels g = fontdata::glyphPixels(font.getSymbol(accent)->pBaseQuad);
        int32_t left = g.width(), right = -1, lastRowInk = 0;
        for (int32_t y = 0; y < g.height(); ++y)
            for (int32_t x = 0; x < g.width(); ++x) {
                const uint32_t alpha = g.at(x, y) >> 24;
                if (alpha == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                if (y == g.height() - 1) lastRowInk = std::max<int32_t>(lastRowInk, int32_t(alpha));
            }
        EXPECT_GT(lastRowInk, 0x20) << int(accent);
        EXPECT_LE(std::abs(left - (g.width() - 1 - right)), 1) << int(accent);
    }
}

// The text cache copies glyph pixels without blending into rows cleared to the font's colour: plain fonts
// hold white in every pixel, outlined fonts black in every transparent one; with negative spacing the last
// columns of a glyph, which the next glyph overwrites, hold no fill. Glyphs fit a cache row; the slider's
// "|" is narrow.
TEST_P(FontTableTest, PixelsSuitTheTextCache) {
    const FontRow& row = GetParam();
    LoadedFont loaded(row);
    for (const auto& page : loaded.pages) {
        const MemoryImageFile* picture = page->getSavedSourceData();
        size_t wrong = 0;
        for (int32_t i = 0; i < picture->width * picture->height; ++i) {
            const uint32_t p = picture->pixels[size_t(i)];
            wrong += row.whiteCache ? (p & 0xFFFFFF) != 0xFFFFFF : (p >> 24) == 0 && (p & 0xFFFFFF) != 0;
        }
        EXPECT_EQ(wrong, 0u);
        for (Skin* skin : page->skins) {
            const fontdata::GlyphPixels g = fontdata::glyphPixels(skin);
            EXPECT_LE(g.width(), 254);
            if (row.spacing >= 0) continue;
            for (int32_t x = std::max(0, g.width() + row.spacing); x < g.width(); ++x)
                for (int32_t y = 0; y < g.height(); ++y)
                    ASSERT_FALSE((g.at(x, y) >> 24) > 0x40 && (g.at(x, y) & 0xFF) > 0x80) << x << "," << y;
        }
    }
    if (row.spacing == 0) {
        EXPECT_LE(loaded.font.getSymbol(u'|')->pBaseQuad->width, 5.0f);
    }
}

// Every character of the five languages' texts has a glyph (below 0x20: an icon), in every font but tiny.
TEST_P(FontTableTest, EveryCharacterOfTheTextsHasAGlyph) {
    const FontRow& row = GetParam();
    if (!row.icons) GTEST_SKIP() << "the tiny font draws no game text";
    LoadedFont loaded(row);
    std::set<char16_t> used;
    for (TextTable table :
         {englishTexts(), frenchTexts(), germanTexts(), italianTexts(), spanishTexts(), englishKeyNameTexts(),
          frenchKeyNameTexts(), germanKeyNameTexts(), italianKeyNameTexts(), spanishKeyNameTexts()})
        for (const TextTableEntry& entry : table)
            for (const char16_t* c = entry.text; *c; ++c) used.insert(*c);
    // The space advances without a glyph; 0x1E starts a colour change that the text lines take out.
    used.erase(u' ');
    used.erase(char16_t(0x1E));
    for (char16_t c : used) EXPECT_NE(loaded.font.getSymbol(c)->pBaseQuad, nullptr) << "U+" << std::hex << int(c);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTableTest, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontRow>& info) {
                             return std::string(info.param.resourceName);
                         });

}  // namespace
