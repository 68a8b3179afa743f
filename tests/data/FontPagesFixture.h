#pragma once
// The five bitmap fonts of the built code-page archive "Vivadevi.dat.1252", read back as the game's loader
// reads them: page textures "gfx/font/1252/<name>-N.tga" (flags 0xE) from N = 1 until one is missing, glyphs
// through the engine's own font code with the loader's metrics, composites for the three larger fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontFixture.h"
#include "engine/media/FontQuad.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"
#include "support/TestSupport.h"

namespace fontdata {

// One font as the loader builds it, with the line box its pages must give.
struct FontRow {
    const char* resourceName;
    const char16_t* fileName;  // folder name in "gfx/font/1252/"
    int32_t spaceWidth, spacing, capitalTop, lowercaseTop;
    uint16_t firstCode;  // the tiny font takes its first page alone, from code 33; the others every page from 0
    bool whiteCache, useCache, composites, icons;
    int32_t lineHeight, baseline;  // expected from the pages
    int32_t pages, frames;         // expected from the pages
};

inline const FontRow kFonts[] = {
    {"fontTiny", u"font-tiny", 3, 1, 0, 0, 33, true, true, false, false, 9, 7, 1, 223},
    {"fontSmall", u"font-small", 3, 0, 4, 7, 0, true, true, false, true, 17, 12, 1, 256},
    {"fontMedium", u"font-medium", 6, 0, 2, 5, 0, true, true, true, true, 18, 14, 1, 256},
    {"fontMediumOutline", u"font-mediumoutline", 6, -1, 4, 7, 0, false, true, true, true, 23, 18, 1, 256},
    {"fontLarge", u"font-largeoutline", 16, -2, 6, 13, 0, false, false, true, true, 38, 31, 2, 256},
};

// Test names and messages show the font's resource name.
inline void PrintTo(const FontRow& row, std::ostream* out) {
    *out << row.resourceName;
}

// The icon codes of the game's texts.
inline const uint16_t kIconCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};

inline std::u16string pageFile(const FontRow& row, int32_t page) {
    return u"gfx/font/1252/" + std::u16string(row.fileName) + u"-" + utf8ToWString(std::to_string(page)) + u".tga";
}

// The font's pages and the font built from them; the archive must be mounted and the graphics service
// and a 1252 language current.
class LoadedFont {
public:
    explicit LoadedFont(const FontRow& row) : row(row) {
        for (int32_t n = 1; qel->pFileManager->fileExists(pageFile(row, n)); ++n)
            pages.push_back(std::make_unique<Texture>(0xE, pageFile(row, n)));
        font.blankWidth = row.spaceWidth;
        font.spacing = row.spacing;
        font.fontUppercaseLineRaw = row.capitalTop;
        font.fontLowercaseLineRaw = row.lowercaseTop;
        font.bWhiteCacheBackground = row.whiteCache;
        font.bUseFontCache = row.useCache;
        const size_t used = row.firstCode > 0 ? std::min<size_t>(pages.size(), 1) : pages.size();
        for (size_t i = 0; i < used; ++i) font.addSourceTexture(pages[i].get(), i > 0 ? 0xFFFF : row.firstCode);
        if (row.composites) font.setCompositeChars();
        font.createFontCache();
    }
    ~LoadedFont() { font.pFontCache.reset(); }

    size_t frameCount() const {
        size_t count = 0;
        for (const auto& page : pages) count += page->skins.size();
        return count;
    }

    const FontRow& row;
    std::vector<std::unique_ptr<Texture>> pages;
    FontQuad font;
};

// The built archive mounted in an engine whose graphics device keeps the pixels; code page 1252 with
// composite characters, as all five languages ask.
class FontArchiveEngine : public texturetest::TextureEngine {
protected:
    void SetUp() override {
        TextureEngine::SetUp();
        const std::string archive = testsupport::buildPath("Vivadevi.dat.1252");
        ASSERT_TRUE(testsupport::pathExists(archive)) << archive;
        fe.files->useWad(utf8ToWString(archive));
    }
    fonttest::StandInLanguage language;
};

// The pixel rectangle and picture of a glyph.
struct GlyphPixels {
    const MemoryImageFile* picture = nullptr;
    IntRect rect;
    uint32_t at(int32_t x, int32_t y) const {
        return picture->pixels[size_t(rect.top + y) * picture->width + rect.left + x];
    }
    int32_t width() const { return rect.width(); }
    int32_t height() const { return rect.height(); }
};

inline GlyphPixels glyphPixels(Skin* skin) {
    auto* quad = dynamic_cast<Quad*>(skin);
    EXPECT_NE(quad, nullptr);
    if (!quad) return {};
    auto* texture = dynamic_cast<Texture*>(quad->texture);
    EXPECT_NE(texture, nullptr);
    if (!texture) return {};
    return {texture->getSavedSourceData(), quad->sourceRect};
}

// First row of the glyph that holds a pixel at least as opaque as the threshold; -1 when none.
inline int32_t firstRowWith(const GlyphPixels& g, uint32_t alphaThreshold) {
    for (int32_t y = 0; y < g.height(); ++y)
        for (int32_t x = 0; x < g.width(); ++x)
            if ((g.at(x, y) >> 24) >= alphaThreshold) return y;
    return -1;
}

}  // namespace fontdata
