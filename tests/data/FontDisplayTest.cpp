#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FontPagesFixture.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/ImageCodecs.h"
#include "engine/media/Renderable.h"
#include "language/TextTable.h"

namespace {

using fontdata::FontRow;
using fontdata::kFonts;
using fontdata::LoadedFont;

constexpr uint32_t kBackground = 0x2E4A78u;  // a mid-dark caption blue

// A line of text drawn by its font from its top-left corner.
class PrintedLine : public Renderable {
public:
    PrintedLine(FontQuad* font, const std::u16string& text) : font(font), text(text) {}
    void render() override { font->drawText(this, 0, text); }
    FontQuad* font;
    std::u16string text;
};

bool isIcon(char16_t c) {
    return std::find(std::begin(fontdata::kIconCodes), std::end(fontdata::kIconCodes), c) !=
           std::end(fontdata::kIconCodes);
}

// A line for a language: one of its own texts with accented letters, then every other letter beyond ASCII and
// every icon its texts use.
std::u16string sampleLine(TextTable texts, TextTable keyNames) {
    std::u16string phrase, letters, icons;
    for (TextTable table : {texts, keyNames})
        for (const TextTableEntry& entry : table) {
            const std::u16string text = entry.text;
            const auto beyondAscii = std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= 0xA0; });
            const bool plain = std::none_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == u'|'; });
            if (phrase.empty() && plain && beyondAscii >= 2 && text.size() >= 10 && text.size() <= 28) phrase = text;
            for (char16_t c : text) {
                std::u16string& into = c < 0x20 ? icons : letters;
                if ((c >= 0x80 || (c < 0x20 && isIcon(c))) && into.find(c) == std::u16string::npos) into += c;
            }
        }
    std::sort(letters.begin(), letters.end());
    std::sort(icons.begin(), icons.end());
    return phrase + u" " + letters + u" " + icons;
}

struct Language {
    TextTable texts, keyNames;
};

// The five fonts of the built archive on a real window: every font prints a line in every language.
class FontDisplayTest : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped()) return;
        engine.e.engine.hq2x = 1;
        files = std::make_unique<FileManager>();
        engine.e.engine.pFileManager = files.get();
        const std::string archive = testsupport::buildPath("Vivadevi.dat.1252");
        ASSERT_TRUE(testsupport::pathExists(archive)) << archive;
        files->useWad(utf8ToWString(archive));
        graphics().bEnableFontCache = true;
        screen.clearColor = 0xFF000000u | kBackground;
    }
    void TearDown() override {
        screen.destroyChildren();
        engine.e.engine.pFileManager = nullptr;
        files.reset();
        PixelDrawingTest::TearDown();
    }

    // Writes the picture as a TGA file into the folder named by RIMO_FONT_SCREENSHOTS, when set.
    static void keepPicture(const std::vector<uint32_t>& pixels, const std::string& name) {
        const char* folder = std::getenv("RIMO_FONT_SCREENSHOTS");
        if (!folder) return;
        std::vector<uint32_t> opaque(pixels.size());
        std::transform(pixels.begin(), pixels.end(), opaque.begin(), [](uint32_t p) { return p | 0xFF000000u; });
        testsupport::writeFileBytes(std::string(folder) + "/" + name + ".tga", encodeTGA(800, 480, opaque.data()));
    }

    fonttest::StandInLanguage language;
    std::unique_ptr<FileManager> files;
    Context screen;
};

// The column span of a glyph's ink inside its frame: {first, last}; {-1, -1} without ink.
std::pair<int32_t, int32_t> inkColumns(FontQuad& font, char16_t c) {
    const fontdata::GlyphPixels g = fontdata::glyphPixels(font.getSymbol(c)->pBaseQuad);
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < g.width(); ++x)
        for (int32_t y = 0; y < g.height(); ++y)
            if ((g.at(x, y) >> 24) >= 0x80) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

TEST_F(FontDisplayTest, EveryFontPrintsEveryLanguageWhereItsMeasurementSays) {
    const Language languages[] = {
        {englishTexts(), englishKeyNameTexts()}, {frenchTexts(), frenchKeyNameTexts()},
        {germanTexts(), germanKeyNameTexts()},   {italianTexts(), italianKeyNameTexts()},
        {spanishTexts(), spanishKeyNameTexts()},
    };
    // Two pictures: the four smaller fonts, then the large one.
    const std::vector<std::vector<const FontRow*>> pictures = {{&kFonts[0], &kFonts[1], &kFonts[2], &kFonts[3]},
                                                               {&kFonts[4]}};
    for (size_t p = 0; p < pictures.size(); ++p) {
        std::vector<std::unique_ptr<LoadedFont>> fonts;
        struct Placed {
            FontQuad* font;
            std::u16string text;
            int32_t left, top, width;
            int32_t above;  // rows above the line box that accents of capitals reach
        };
        std::vector<Placed> placed;
        screen.destroyChildren();
        int32_t top = 8;
        for (const FontRow* row : pictures[p]) {
            fonts.push_back(std::make_unique<LoadedFont>(*row));
            FontQuad& font = fonts.back()->font;
            for (const Language& language : languages) {
                std::u16string text = sampleLine(language.texts, language.keyNames);
                if (!row->icons) std::erase_if(text, [](char16_t c) { return c < 0x20; });
                int32_t width = 0, height = 0;
                // Cut to the window's width, never ending on a blank.
                for (;;) {
                    font.getTextSizeRaw(width, height, false, nullptr, 0, text);
                    if (width <= 780 && text.back() != u' ') break;
                    text.pop_back();
                }
                auto* line = new PrintedLine(&font, text);
                Vector3 at{-390.0f, float(240 - top), 0};
                line->setup(nullptr, &at, nullptr, nullptr, nullptr);
                screen.appendChild(line);
                placed.push_back({&font, text, 10, top, width, row->composites ? 6 : 0});
                top += font.fontHeightRaw + (row->composites ? 8 : 3);
            }
        }
        graphics().clearLetterbox();
        screen.render();  // fills the text cache
        screen.render();
        const std::vector<uint32_t> pixels = readBack();
        keepPicture(pixels, "fonts-" + std::to_string(p + 1));

        for (const Placed& line : placed) {
            SCOPED_TRACE(wstringToUtf8(line.text));
            // Ink of this line: the rows of its line box, and the rows above it that capital accents reach.
            int32_t left = 800, right = -1, bottom = -1;
            for (int32_t y = line.top - line.above; y < line.top + line.font->fontHeightRaw; ++y)
                for (int32_t x = 0; x < 800; ++x)
                    if (rgb(pixels, x, y) != kBackground) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            // The measured width ends with the last glyph's frame: the ink starts and ends where the first and
            // last glyphs' own ink lies in their frames.
            const auto first = inkColumns(*line.font, line.text.front());
            const auto last = inkColumns(*line.font, line.text.back());
            const int32_t lastFrame = int32_t(line.font->getSymbol(line.text.back())->pBaseQuad->width);
            EXPECT_NEAR(left, line.left + first.first, 1);
            EXPECT_NEAR(right, line.left + line.width - lastFrame + last.second, 1);
            EXPECT_LT(bottom, line.top + line.font->fontHeightRaw);
            EXPECT_GE(bottom, line.top + line.font->fontBaselineRaw - 1);
        }
    }
}

}  // namespace
