/*
 * Checks FontGDI, a font drawn with a system typeface, by comparing it with the rasterizer it
 * holds in hFont: line metrics, text measuring, cached strips and the drawing of those strips.
 * Each test sets up a FontEngine before its font, which supplies the user settings and the art
 * scale. Sizes come in two units: getTextSizeRaw answers in layout pixels, while the rasterizer
 * and the cache rows work in device pixels, art scale times as many. Drawing is observed through
 * the static hook FontCacheEntry::stripDrawer, which has to be taken down again afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontCacheTexture.h"
#include "engine/media/FontGDI.h"
#include "engine/media/MediaHooks.h"
#include "platform/FontRasterizer.h"

namespace {

// An engine with empty user settings and a chosen art scale. The engine gets a bare pointer to
// settings owned here, so declare this object before the fonts that use it.
class FontEngine {
public:
    // With artScale 1 layout and device pixels are the same; with 2 the expected device sizes
    // double.
    explicit FontEngine(int32_t artScale = 1) {
        settings = std::make_unique<MemoryIniFile>(ByteBuffer());
        log.engine.pUserSettings = settings.get();
        log.engine.hq2x = artScale;
    }
    // Members are destroyed in reverse order, settings before log, so the pointer is cleared first
    // and the engine is not left pointing at freed settings.
    ~FontEngine() { log.engine.pUserSettings = nullptr; }

    LoggedEngine log;
    std::unique_ptr<MemoryIniFile> settings;
};

// Width by the system text rules, in device pixels: the extent, the first character's negative A, the last
// character's negative C and a pixel of margin at each side.
int32_t deviceWidth(platform::FontRasterizer& face, const std::u16string& text) {
    // Works on code points, so a surrogate pair counts as one character. The text must not be
    // empty, because front() and back() are read below.
    std::u32string characters = platform::FontRasterizer::codePoints(text);
    int32_t width = face.measure(text).width + 2;
    // A is the gap before a character's ink and C the gap after it; a negative value means the ink
    // sticks out. An A of -2 adds 2 pixels, a positive one adds nothing.
    width += std::max(0, -face.charWidths(characters.front()).a);
    width += std::max(0, -face.charWidths(characters.back()).c);
    return width;
}

// Lists a text's rows in drawing order by following pNext; a null first row gives an empty list.
std::vector<FontCacheEntry*> chainOf(FontCacheEntry* first) {
    std::vector<FontCacheEntry*> chain;
    for (FontCacheEntry* row = first; row; row = row->pNext) chain.push_back(row);
    return chain;
}

}  // namespace

TEST(FontGDI, LineFieldsCacheAndFaceFollowHeightAndScale) {
    // The raw height is pixelHeight divided by the vertical scale: 12 / 0.5 = 24 and 15 / 1.5 =
    // 10. The other lines are measured down from the top of the raw cell. The cache is named after
    // the requested height, not the raw one, hence "Arial12px" for a raw height of 24.
    struct Case {
        int32_t artScale;
        int32_t pixelHeight;
        Vector3 scale;
        const char16_t* face;
        int32_t raw, baseline, capitals, smallLetters;
        const char16_t* cacheName;
    } cases[] = {
        {1, 20, {0.75f, 1, 1}, u"Tahoma", 20, 16, 4, 6, u"Tahoma20px"},
        {2, 12, {1, 0.5f, 1}, u"Arial", 24, 19, 4, 8, u"Arial12px"},
        {1, 12, {1, 1, 1}, u"Arial", 12, 9, 2, 4, u"Arial12px"},
        {2, 15, {1, 1.5f, 1}, u"Tahoma", 10, 8, 2, 3, u"Tahoma15px"},
    };
    for (const Case& c : cases) {
        FontEngine e(c.artScale);
        FontGDI font(c.pixelHeight, c.scale, c.face);
        EXPECT_EQ(font.fontHeightRaw, c.raw) << c.pixelHeight;
        EXPECT_EQ(font.fontBaselineRaw, c.baseline);
        EXPECT_EQ(font.fontUppercaseLineRaw, c.capitals);
        EXPECT_EQ(font.fontLowercaseLineRaw, c.smallLetters);
        // The face is made in device pixels: raw 24 at art scale 2 needs a cell of 48, and the
        // cache rows are one pixel taller, 49.
        EXPECT_EQ(font.hFont->cellHeight(), c.artScale * c.raw);
        EXPECT_EQ(font.pFontCache->rowHeight, c.artScale * c.raw + 1);
        EXPECT_TRUE(font.pFontCache->bWhiteBackground);
        EXPECT_EQ(font.pFontCache->name, c.cacheName);
    }
    FontEngine e;
    FontGDI font(20, {1, 1, 1}, u"Tahoma");
    std::vector<std::string> lines = e.log.logTexts();
    // Compares whole log lines, so any change to the wording of these messages fails the test.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("FontGDI::FontGDI(): Creating GDI font (height=20 pixels, raw=20)."));
    EXPECT_TRUE(has("FontGDI::FontGDI(): fontBaselineRaw=16, fontUppercaseLineRaw=4, fontLowercaseLineRaw=6"));
}

TEST(FontGDI, MeasuresByTheSystemTextRulesInLayoutPixels) {
    // Single characters are first and last at once, so both overhangs come from the same glyph.
    // The last text starts with a surrogate pair, which has to be looked up as one character.
    const std::u16string texts[] = {u"W", u"j", u"f", u"Hello world", u"jolly wolf", u"   ", u"\xD83D\xDE00x"};
    for (int32_t artScale : {1, 2}) {
        FontEngine e(artScale);
        FontGDI font(14, {0.75f, 2.0f, 1}, u"Tahoma");
        for (const std::u16string& text : texts) {
            int32_t width = 0, height = 0, left = 0, right = 0;
            font.getTextSizeRaw(width, height, &left, &right, text);
            int32_t device = deviceWidth(*font.hFont, text);
            // Integer division drops a leftover device pixel: 37 device pixels at art scale 2 are
            // 18 layout pixels.
            EXPECT_EQ(width, device / artScale);
            EXPECT_EQ(height, font.hFont->cellHeight() / artScale);
            EXPECT_EQ(height, font.fontHeightRaw);
            std::u32string characters = platform::FontRasterizer::codePoints(text);
            // Unlike width and height, the two overhangs stay in device pixels. Each holds the
            // one-pixel margin plus whatever the outer glyph sticks out on that side.
            EXPECT_EQ(left, 1 + std::max(0, -font.hFont->charWidths(characters.front()).a));
            EXPECT_EQ(right, 1 + std::max(0, -font.hFont->charWidths(characters.back()).c));
            float w = 0, h = 0;
            font.getTextSize(w, h, text);
            EXPECT_FLOAT_EQ(w, width * 0.75f);
            EXPECT_FLOAT_EQ(h, height * 2.0f);
        }
        // An empty text is one line high and leaves the overhang outputs alone.
        int32_t width = 9, height = 9, left = 5, right = 6;
        // Width and height start at 9 to show that they are written even for an empty text.
        font.getTextSizeRaw(width, height, &left, &right, u"");
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, font.fontHeightRaw);
        EXPECT_EQ(left, 5);
        EXPECT_EQ(right, 6);
        // The outputs are optional.
        font.getTextSizeRaw(width, height, nullptr, nullptr, u"x");
        EXPECT_GT(width, 0);
    }
}

// The cached strip holds exactly the coverage of a direct rendering, inside the measured box.
TEST(FontGDI, RenderedTextIsCachedAsItsCoverage) {
    for (int32_t artScale : {1, 2}) {
        FontEngine e(artScale);
        FontGDI font(16, {1, 1, 1}, u"Arial");
        const std::u16string text = u"jagged Text";
        int32_t width = 0, height = 0, left = 0;
        font.getTextSizeRaw(width, height, &left, nullptr, text);
        FontCacheEntry* row = font.renderText(text);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pNext, nullptr);
        // The strip is the layout size scaled back up, so a device pixel lost to rounding in the
        // measurement is missing here too.
        EXPECT_EQ(row->quadRect.width(), width * artScale);
        EXPECT_EQ(row->quadRect.height(), height * artScale);
        EXPECT_EQ(font.pFontCache->findText(text), row);

        // The uncached rendering, by hand.
        const int32_t w = width * artScale, h = height * artScale;
        // The vector starts zeroed, so pixels the rasterizer leaves alone count as no coverage.
        std::vector<uint32_t> direct(static_cast<size_t>(w) * h);
        // The pen starts at the left overhang; starting at 0 would push the ink of the leading 'j'
        // out of the picture when its A is negative.
        font.hFont->render(text, left, {direct.data(), w, h});

        MemoryImageFile* image = row->pTexture->getSourceImage();
        bool inked = false;
        for (int32_t y = 0; y < row->cacheBounds.height(); ++y)
            for (int32_t x = 0; x < image->width; ++x) {
                // The picture is shared by many rows, so y is counted from the top of this row's
                // bounds.
                uint32_t pixel = image->pixels[static_cast<size_t>(row->cacheBounds.top + y) * image->width + x];
                int32_t sx = x - row->quadRect.left;
                // Columns beside the strip and lines below the text must be empty. Inside it, the
                // low byte of the direct rendering is the coverage.
                uint32_t expected = sx >= 0 && sx < w && y < h ? direct[static_cast<size_t>(y) * w + sx] & 0xFF : 0;
                // Coverage moves to the alpha byte over constant white: 0x80 becomes 0x80FFFFFF,
                // and an empty pixel is 0x00FFFFFF rather than zero.
                ASSERT_EQ(pixel, 0x00FFFFFFu | expected << 24) << "scale " << artScale << " at " << x << "," << y;
                inked = inked || expected != 0;
            }
        // Without this check, two blank pictures would also compare as equal.
        EXPECT_TRUE(inked);

        // Nothing of the text's ink falls outside the measured box: rendered with room around it, every
        // inked column lies inside.
        const int32_t room = 10;
        std::vector<uint32_t> roomy(static_cast<size_t>(w + 2 * room) * h);
        font.hFont->render(text, left + room, {roomy.data(), w + 2 * room, h});
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w + 2 * room; ++x)
                if (roomy[static_cast<size_t>(y) * (w + 2 * room) + x] & 0xFF) {
                    EXPECT_GE(x, room);
                    // At art scale 2 a true width of 37 is reported as 36, so ink may reach one
                    // column further; at scale 1 nothing is allowed beyond w.
                    EXPECT_LT(x, room + w + artScale - 1);  // the width is rounded down to whole layout pixels
                }
    }
}

TEST(FontGDI, CachedTextsAreReusedAndBlankTextsStillGetARow) {
    FontEngine e;
    FontGDI font(12, {1, 1, 1}, u"Arial");
    FontCacheEntry* first = font.getCachedText(u"Score");
    ASSERT_NE(first, nullptr);
    // An unchanged row count shows that the second request found the row instead of adding a twin.
    int rows = font.pFontCache->entries.countChildren();
    EXPECT_EQ(font.getCachedText(u"Score"), first);
    EXPECT_EQ(font.pFontCache->entries.countChildren(), rows);
    EXPECT_NE(font.getCachedText(u"score"), first);  // letter case counts

    FontCacheEntry* blank = font.getCachedText(u"  ");
    ASSERT_NE(blank, nullptr);
    // Blanks have no ink, but the strip still has its margin of one pixel at each side.
    EXPECT_GE(blank->quadRect.width(), 2);
    EXPECT_EQ(font.renderText(u""), nullptr);

    // A text wider than a row is drawn from chained rows.
    std::u16string longText;
    for (int i = 0; i < 8; ++i) longText += u"A rather long status line ";
    std::vector<FontCacheEntry*> chain = chainOf(font.getCachedText(longText));
    int32_t width = 0, height = 0;
    font.getTextSizeRaw(width, height, nullptr, nullptr, longText);
    // Division rounded up, with 254 usable pixels to a row: a width of 254 takes one row, 255
    // takes two.
    EXPECT_EQ(chain.size(), static_cast<size_t>((width + 253) / 254));
}

TEST(FontGDI, PlacementFlagsOffsetTheText) {
    FontEngine e;
    FontGDI font(20, {0.5f, 2.0f, 1}, u"Tahoma");  // raw 10: baseline 8, capitals 2
    // Horizontal shifts halve the width in whole pixels before scaling: 31 / 2 = 15, times 0.5 is
    // 7.5. Flags 0x04 and 0x08 add up, as do 0x10 and 0x20. Flag 0x40 goes to the middle between
    // capitals line and baseline, (2 + 8) / 2 = 5, times 2 is 10; 0x80 goes to the baseline, 8 x 2
    // = 16.
    struct Case {
        uint32_t flags;
        int32_t width;
        float x, y;
    } cases[] = {
        {0, 30, 0, 0},     {0x08, 30, -15, 0}, {0x04, 31, -7.5f, 0}, {0x0C, 30, -22.5f, 0}, {0x10, 30, 0, 10},
        {0x20, 30, 0, 20}, {0x30, 30, 0, 30},  {0x40, 30, 0, 10},    {0x80, 30, 0, 16},     {0x100 | 0x200, 30, 0, 0},
    };
    for (const Case& c : cases) {
        // Both start at 1, so an output that is merely left alone fails the cases expecting 0.
        float x = 1, y = 1;
        font.getTextOffset(c.flags, c.width, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(y, c.y) << std::hex << c.flags;
    }
}

// Drawing walks the text's rows side by side and marks them used, so a text drawn every frame stays cached.
TEST(FontGDI, DrawingPlacesRowsSideBySide) {
    struct Drawn {
        const FontCacheEntry* row;
        TextFrame frame;
    };
    // Static, so that the drawer lambda can reach it without a capture. It outlives the test body
    // and is therefore cleared first.
    static std::vector<Drawn> drawn;
    drawn.clear();
    FontCacheEntry::stripDrawer = [](const FontCacheEntry& row, const TextFrame& frame) {
        drawn.push_back({&row, frame});
    };
    {
        FontEngine e;
        FontGDI font(14, {0.5f, 1, 1}, u"Tahoma");
        std::u16string text;
        for (int i = 0; i < 6; ++i) text += u"Drawn side by side ";
        font.print(100, 50, 0.5f, 0xFF00FF00u, 0x08, text);
        std::vector<FontCacheEntry*> chain = chainOf(font.pFontCache->findText(text));
        ASSERT_GE(chain.size(), 2u);
        ASSERT_EQ(drawn.size(), chain.size());
        int32_t width = 0, height = 0;
        font.getTextSizeRaw(width, height, nullptr, nullptr, text);
        // Flag 0x08 moves the text left by its full width, here times the horizontal scale of 0.5.
        // The print position itself arrives separately as the frame's origin.
        float x = -width * 0.5f;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(drawn[i].row, chain[i]);
            EXPECT_FLOAT_EQ(drawn[i].frame.position.x, x);
            EXPECT_EQ(drawn[i].frame.owner, nullptr);
            EXPECT_EQ(drawn[i].frame.color, 0xFF00FF00u);
            EXPECT_EQ(drawn[i].frame.origin, Vector3(100, 50, 0.5f));
            EXPECT_EQ(drawn[i].frame.scale, Vector3(0.5f, 1, 1));
            // Rows are laid end to end by their own widths, scaled like the text.
            x += chain[i]->getQuadWidth() * 0.5f;
        }
        for (int frame = 0; frame < 6; ++frame) {
            ++e.log.engine.frameCounter;
            font.drawText(nullptr, 0, text);
            // A new text each frame competes for cache space; the long text must keep its first
            // row, and one cache texture must be enough.
            font.drawText(nullptr, 0, u"Other text " + std::u16string(1, u'a' + frame));
            EXPECT_EQ(font.pFontCache->findText(text), chain[0]);
        }
        EXPECT_EQ(font.pFontCache->cacheTextures.countChildren(), 1);
        drawn.clear();
        font.drawText(nullptr, 0, u"");
        EXPECT_TRUE(drawn.empty());
    }
    // The hook is static, so leaving it set would send rows drawn by later tests to this lambda.
    FontCacheEntry::stripDrawer = nullptr;
}

TEST(FontGDI, OverlongFaceNameIsFatal) {
    // The names are 30 and 31 characters long, one on each side of the limit.
    for (const char16_t* name : {u"A face name with thirty-one ch", u"A face name with thirty-one cha"}) {
        std::u16string face = name;
        // Runs in a child process because the fatal error ends the program; the parent sees just
        // the exit status, 0 for the accepted name and 255 for the other.
        int status = testsupport::runInChild([&] {
            FontEngine e;
            FontGDI font(12, {1, 1, 1}, face);
        });
        EXPECT_EQ(status, face.size() < 31 ? 0 : 255) << face.size();
    }
}

// The engine's debug font is the system font "Arial", 12 pixels, unscaled.
TEST(FontGDI, EngineDebugFontService) {
    FontEngine e;
    MediaHooks hooks;
    // The service stores the font in the engine's pDebugFont, and destroying the service must set
    // that pointer back to null.
    hooks.createService(e.log.engine, QelService::DebugFont);
    FontGDI* font = e.log.engine.pDebugFont;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixelHeight, 12);
    EXPECT_EQ(font->scale, Vector3(1, 1, 1));
    EXPECT_EQ(font->pFontCache->name, u"Arial12px");
    hooks.destroyService(e.log.engine, QelService::DebugFont);
    EXPECT_EQ(e.log.engine.pDebugFont, nullptr);
}
