#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontCacheTexture.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "platform/RecordingGpuDevice.h"

namespace {

using fonttest::Glyphs;
using fonttest::StandInLanguage;

struct DrawnRow {
    const FontCacheEntry* row;
    float x;
};
std::vector<DrawnRow> drawnRows;

// A 1252 font of plain glyph pictures (widths 5 to 11, 14 high) on an engine whose graphics service records
// device calls; cached rows drawn are recorded with their position.
class FontQuadCacheTest : public testing::Test {
protected:
    FontQuadCacheTest() : glyphs(256, fonttest::latinGlyphSize) {
        settings = std::make_unique<MemoryIniFile>(ByteBuffer());
        log.engine.pUserSettings = settings.get();
        log.engine.hq2x = 1;
        auto fake = std::make_unique<platform::RecordingGpuDevice>();
        fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}};
        graphics = std::make_unique<QelGraphics>(std::move(fake));
        graphics->bEnableFontCache = true;
        log.engine.pQelGraphics = graphics.get();
        font.addSourceSkins(glyphs.skins, 0);
        font.name = u"Test";
        font.createFontCache();
        drawnRows.clear();
        FontCacheEntry::stripDrawer = [](const FontCacheEntry& row, const TextFrame& frame) {
            drawnRows.push_back({&row, frame.position.x});
        };
    }
    ~FontQuadCacheTest() override {
        FontCacheEntry::stripDrawer = nullptr;
        font.pFontCache.reset();
        log.engine.pQelGraphics = nullptr;
        log.engine.pUserSettings = nullptr;
    }
    LoggedEngine log;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<QelGraphics> graphics;
    StandInLanguage language;
    Glyphs glyphs;
    FontQuad font;
};

// Texts of four or more characters go through the cache unless the flag, the font or the device forbids it.
TEST_F(FontQuadCacheTest, OnlyLongEnoughTextsWithEverySwitchOnAreCached) {
    struct Case {
        const char16_t* text;
        uint32_t flags;
        bool fontCaches;
        bool deviceCaches;
        bool cached;
    } cases[] = {
        {u"Abcd", 0, true, true, true},          {u"Abc", 0, true, true, false},
        {u"Abcd", 0x100, true, true, false},     {u"Abcd", 0, false, true, false},
        {u"Abcd", 0, true, false, false},        {u"Wide text", 0x24, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        font.pFontCache = std::make_unique<FontCache>(15, false, u"Test14px");
        drawnRows.clear();
        font.bUseFontCache = c.fontCaches;
        graphics->bEnableFontCache = c.deviceCaches;
        font.print(10, 20, 0, 0xFFFFFFFFu, c.flags, c.text);
        FontCacheEntry* first = font.pFontCache->findText(c.text);
        EXPECT_EQ(first != nullptr, c.cached);
        ASSERT_EQ(drawnRows.size(), c.cached ? 1u : 0u);
        if (!c.cached) continue;
        EXPECT_EQ(drawnRows[0].row, first);
        EXPECT_FLOAT_EQ(drawnRows[0].x, font.getTextOffset(c.flags, [&] {
            int32_t w = 0, h = 0;
            font.getTextSizeRaw(w, h, false, nullptr, 0, c.text);
            return w;
        }()).x);
        // The strip holds every character's advance, trailing spacing included.
        int32_t w = 0, h = 0;
        font.getTextSizeRaw(w, h, true, nullptr, 0, c.text);
        EXPECT_FLOAT_EQ(first->getQuadWidth(), float(w));
        EXPECT_EQ(first->quadRect.height(), font.fontHeightRaw);
        // Drawn again, the same row is used.
        font.print(10, 20, 0, 0xFFFFFFFFu, c.flags, c.text);
        ASSERT_EQ(drawnRows.size(), 2u);
        EXPECT_EQ(drawnRows[1].row, first);
    }
}

// A text wider than a row continues in chained rows drawn side by side; only its first row is findable.
TEST_F(FontQuadCacheTest, ALongTextChainsRowsThatStayWithinTheirStrip) {
    std::u16string text;
    for (int i = 0; i < 4; ++i) text += u"Twelve chars";
    int32_t total = 0, h = 0;
    font.getTextSizeRaw(total, h, true, nullptr, 0, text);
    ASSERT_GT(total, 254);
    ASSERT_LT(total, 2 * 254 - 20);
    font.print(0, 0, 0, 0xFFFFFFFFu, 0, text);
    FontCacheEntry* first = font.pFontCache->findText(text);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->pNext, nullptr);
    EXPECT_FALSE(first->pNext->bPrimaryLine);
    EXPECT_EQ(first->pNext->text, u"");
    ASSERT_EQ(drawnRows.size(), 2u);
    EXPECT_EQ(drawnRows[1].row, first->pNext);
    EXPECT_FLOAT_EQ(drawnRows[1].x, first->getQuadWidth());
    float sum = 0;
    for (FontCacheEntry* row = first; row; row = row->pNext) {
        EXPECT_EQ(row->quadRect.left, row->cacheBounds.left + 1);
        EXPECT_LT(row->quadRect.right, row->cacheBounds.right - 1);
        sum += row->getQuadWidth();
    }
    EXPECT_FLOAT_EQ(sum, float(total));
    // The texture took the whole picture once and each filled row after it.
    auto* device = static_cast<platform::RecordingGpuDevice*>(graphics->dxDevice);
    EXPECT_EQ(device->callsStartingWith("updateTexture").size(), 3u);
}

// Without a drawer installed, each row is drawn as one strip of the cache texture.
TEST_F(FontQuadCacheTest, RowsDrawAsOneTexturedStripEach) {
    FontCacheEntry::stripDrawer = nullptr;
    std::u16string text;
    for (int i = 0; i < 4; ++i) text += u"Twelve chars";
    auto* device = static_cast<platform::RecordingGpuDevice*>(graphics->dxDevice);
    font.print(0, 0, 0, 0xFFFFFFFFu, 0, text);
    device->calls.clear();
    font.print(0, 0, 0, 0xFFFFFFFFu, 0, text);
    EXPECT_EQ(device->callsStartingWith("updateTexture").size(), 0u);
    EXPECT_EQ(device->callsStartingWith("bindTexture 1").size(), 2u);
    EXPECT_EQ(device->callsStartingWith("drawPrimitive").size(), 2u);
}

// The strip is made of the glyphs' own pixels, each at its pen position, the gaps in the clear colour.
TEST(FontQuadCachePixels, GlyphPixelsAreCopiedAtTheirPenPositions) {
    LoggedEngine log;
    auto settings = std::make_unique<MemoryIniFile>(ByteBuffer());
    log.engine.pUserSettings = settings.get();
    log.engine.hq2x = 1;
    auto fake = std::make_unique<platform::RecordingGpuDevice>();
    fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}};
    QelGraphics graphics(std::move(fake));
    log.engine.pQelGraphics = &graphics;
    StandInLanguage language;
    {
        // Two 6 x 14 glyphs side by side in a kept picture, 'A' in one colour and 'B' in another.
        auto texture = std::make_unique<Texture>(32, 16, Texture::kKeepSource);
        MemoryImageFile* picture = texture->getSavedSourceData();
        for (int32_t y = 0; y < picture->height; ++y)
            for (int32_t x = 0; x < picture->width; ++x)
                picture->pixels[y * picture->width + x] = x < 6 ? 0xFF112233u : 0x80445566u;
        Quad a, b;
        a.texture = b.texture = texture.get();
        a.setSourceRect(0, 0, 14, 6);
        b.setSourceRect(6, 0, 14, 12);
        Glyphs blanks(0x43, [](int) { return std::pair{6.0f, 14.0f}; });
        std::vector<Skin*> skins = blanks.skins;
        skins['A'] = &a;
        skins['B'] = &b;
        FontQuad font;
        font.addSourceSkins(skins, 0);
        font.createFontCache();
        FontCacheEntry* row = font.getCachedText(u"AB AB");
        ASSERT_NE(row, nullptr);
        MemoryImageFile* cache = row->pTexture->getSourceImage();
        auto at = [&](int32_t x, int32_t y) { return cache->pixels[(row->cacheBounds.top + y) * cache->width + x]; };
        // Pens: A at 1, B at 8, the blank (4) from 15, A at 19, B at 26; every glyph followed by one spacing.
        struct Probe {
            int32_t x, y;
            uint32_t pixel;
        } probes[] = {{1, 0, 0xFF112233u},  {6, 13, 0xFF112233u}, {7, 0, 0u},           {8, 5, 0x80445566u},
                      {13, 13, 0x80445566u}, {14, 0, 0u},          {17, 7, 0u},          {19, 0, 0xFF112233u},
                      {26, 13, 0x80445566u}, {32, 0, 0u},          {0, 0, 0u},           {1, 14, 0u}};
        for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.pixel) << p.x << "," << p.y;
        EXPECT_EQ(row->quadRect.right, 33);
        EXPECT_EQ(font.getCachedText(u"AB AB"), row);
    }
    log.engine.pQelGraphics = nullptr;
    log.engine.pUserSettings = nullptr;
}

}  // namespace
