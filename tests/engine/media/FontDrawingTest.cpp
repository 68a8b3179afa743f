/*
 * Draws text through FontQuad and judges the result by pixels read back from the device, or, for
 * loading glyphs, by the font's symbols. Each drawing test puts a small drawable of its own on a
 * screen, whose render call leads to the font's drawing method. The screen has its origin in the
 * middle of 800 x 480 pixels with y up, so a world point (x, y) falls at pixel column 400 + x and
 * row 240 - y. Glyph skins are given to a font as a list indexed by character code, and the
 * fixtures own the quads and textures behind it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "DrawingFixture.h"
#include "FontFixture.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/FontCache.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"

namespace {

using drawingtest::PixelDrawingTest;

// A drawable that draws a text with its font's shadow, centred with the line's bottom edge at its position.
class ShadowedText : public Renderable {
public:
    ShadowedText(FontQuad* font, const std::u16string& text) : font(font), text(text) {}
    void render() override { font->drawTextShadowed(this, 0x24, Vector3(3, -2, 0), 0xFF0000FFu, text); }
    FontQuad* font;
    std::u16string text;
};

// 'A', 'B' and 'C' as plain 5, 6 and 7 x 8 rectangles (untextured quads draw in the colour alone).
class FontDrawingTest : public PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the device is used.
        if (IsSkipped()) return;
        for (int i = 0; i < 3; i++) {
            glyphs.push_back(std::make_unique<Quad>());
            glyphs.back()->setSize(float(5 + i), 8);
        }
        std::vector<Skin*> skins(0x44, nullptr);
        std::vector<std::unique_ptr<Skin>> blanks;
        for (int i = 0; i < 0x44; i++) {
            if (i >= 0x41) {
                skins[i] = glyphs[i - 0x41].get();
                continue;
            }
            blanks.push_back(std::make_unique<Skin>());
            skins[i] = blanks.back().get();
        }
        font.addSourceSkins(skins, 0);
        font.onPresentationChange();
    }
    // Gives the left, top, right and bottom pixel that hold the colour, both ends included. If it
    // occurs nowhere the starting values 800, 480, -1, -1 come back, which is how a test sees that
    // nothing was drawn in it.
    std::vector<int32_t> boxOf(const std::vector<uint32_t>& pixels, uint32_t color) {
        std::vector<int32_t> box{800, 480, -1, -1};
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (rgb(pixels, x, y) == color)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        return box;
    }
    std::vector<uint32_t> drawText(float x, float y) {
        screen.destroyChildren();
        auto* text = new ShadowedText(&font, u"ABC");
        Vector3 at{x, y, 0};
        text->setup(nullptr, &at, nullptr, nullptr, nullptr);
        screen.appendChild(text);
        graphics().clearLetterbox();
        screen.render();
        return readBack();
    }

    fonttest::StandInLanguage language;
    std::vector<std::unique_ptr<Quad>> glyphs;
    FontQuad font;
    Context screen;
};

TEST_F(FontDrawingTest, ATextWithItsShadowLandsWhereItsMeasurementSays) {
    screen.clearColor = 0xFF000000u;
    int32_t w = 0, h = 0;
    font.getTextSizeRaw(w, h, false, nullptr, 0, u"ABC");
    ASSERT_EQ(w, 5 + 1 + 6 + 1 + 7);
    ASSERT_EQ(h, 8);
    graphics().bHighDetail = true;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{-300, 100}, std::pair{250, -200}}) {
        std::vector<uint32_t> pixels = drawText(float(x), float(y));
        // Centred by w / 2 with the bottom edge at the point: world x from x - 10 to x + 10, y from y to y + 8.
        std::vector<int32_t> text{400 + x - w / 2, 240 - y - h, 400 + x - w / 2 + w - 1, 240 - y - 1};
        // For (-300, 100) the text covers 90 to 109 by 132 to 139 and the shadow 93 to 112 by 134
        // to 141. The text hides part of the shadow, but the strips sticking out to the right and
        // below still reach all four edges of its box.
        EXPECT_EQ(boxOf(pixels, 0xFFFFFFu), text) << x << "," << y;
        // The shadow lies 3 right and 2 down, under the text.
        EXPECT_EQ(boxOf(pixels, 0x0000FFu), (std::vector<int32_t>{text[0] + 3, text[1] + 2, text[2] + 3, text[3] + 2}))
            << x << "," << y;
    }
    graphics().bHighDetail = false;
    std::vector<uint32_t> pixels = drawText(0, 0);
    // Without high detail the shadow is left out, so no blue pixel is found.
    EXPECT_EQ(boxOf(pixels, 0x0000FFu), (std::vector<int32_t>{800, 480, -1, -1}));
    EXPECT_EQ(boxOf(pixels, 0xFFFFFFu), (std::vector<int32_t>{390, 232, 409, 239}));
}

// A text drawn with a bitmap font whose glyphs are textured; flags choose the cached or the glyph path.
class FlaggedText : public Renderable {
public:
    FlaggedText(FontQuad* font, const std::u16string& text, uint32_t flags) : font(font), text(text), flags(flags) {}
    void render() override { font->drawText(this, flags, text); }
    FontQuad* font;
    std::u16string text;
    uint32_t flags;
};

// 'A' and 'B' are 6 x 8 pictures (red and green) of one kept texture; the font caches its texts.
class CachedFontDrawingTest : public PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped()) return;
        engine.e.engine.hq2x = 1;
        // Keeping the source gives the test a picture to paint: columns 0 to 5 become red, 6 to 11
        // green and the last four fully transparent.
        texture = std::make_unique<Texture>(16, 8, Texture::kKeepSource);
        MemoryImageFile* picture = texture->getSavedSourceData();
        for (int32_t y = 0; y < picture->height; ++y)
            for (int32_t x = 0; x < picture->width; ++x)
                picture->pixels[y * picture->width + x] = x < 6 ? 0xFFFF0000u : x < 12 ? 0xFF00FF00u : 0u;
        texture->copyImageData(picture);
        a = std::make_unique<Quad>();
        b = std::make_unique<Quad>();
        a->texture = b->texture = texture.get();
        // The arguments go left, top, bottom, right: 'B' takes columns 6 to 11 over all 8 rows.
        a->setSourceRect(0, 0, 8, 6);
        b->setSourceRect(6, 0, 8, 12);
        std::vector<Skin*> skins(0x43, nullptr);
        for (int i = 0; i < 0x43; i++) {
            blanks.push_back(std::make_unique<Skin>());
            skins[i] = i == 'A' ? a.get() : i == 'B' ? b.get() : blanks.back().get();
        }
        font.addSourceSkins(skins, 0);
        font.createFontCache();
        graphics().bEnableFontCache = true;
    }
    void TearDown() override {
        // The quads refer to the texture, so they go before it, and the cache, quads and texture
        // all go before the base TearDown runs.
        font.pFontCache.reset();
        screen.destroyChildren();
        a.reset();
        b.reset();
        texture.reset();
        PixelDrawingTest::TearDown();
    }
    std::vector<uint32_t> draw(uint32_t flags) {
        screen.destroyChildren();
        auto* text = new FlaggedText(&font, u"ABAB", flags);
        Vector3 at{-10, 20, 0};
        text->setup(nullptr, &at, nullptr, nullptr, nullptr);
        screen.appendChild(text);
        graphics().clearLetterbox();
        screen.render();
        return readBack();
    }

    fonttest::StandInLanguage language;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<Quad> a, b;
    std::vector<std::unique_ptr<Skin>> blanks;
    FontQuad font;
    Context screen;
};

TEST_F(CachedFontDrawingTest, ACachedTextDrawsTheSamePixelsAsItsGlyphs) {
    screen.clearColor = 0xFF000000u;
    std::vector<uint32_t> glyphByGlyph = draw(FontQuad::kNoCache);
    // Shows that the first picture was drawn without the cache; otherwise the comparison would set
    // a cached text against itself.
    ASSERT_EQ(font.pFontCache->findText(u"ABAB"), nullptr);
    std::vector<uint32_t> cached = draw(0);
    ASSERT_NE(font.pFontCache->findText(u"ABAB"), nullptr);
    // Red A at 390, green B at 397, red A at 404, green B at 411; 8 high from y 220.
    EXPECT_EQ(rgb(glyphByGlyph, 390, 220), 0xFF0000u);
    EXPECT_EQ(rgb(glyphByGlyph, 411, 227), 0x00FF00u);
    // The compared area reaches 10 or more pixels beyond the text, 390 to 416 by 220 to 227, on
    // each side, so stray pixels around it count too.
    for (int32_t y = 210; y < 240; ++y)
        for (int32_t x = 380; x < 430; ++x)
            ASSERT_EQ(rgb(cached, x, y), rgb(glyphByGlyph, x, y)) << x << "," << y;
}

}  // namespace

namespace {

using drawingtest::RecordingDrawingTest;

// Glyph textures found by name in the resource manager: "<base>1", "<base>2", ... until a name is missing or
// its texture is dead.
class FontTexturesTest : public RecordingDrawingTest {
protected:
    void SetUp() override {
        RecordingDrawingTest::SetUp();
        qelObject().pResourceManager = &resources;
        qelObject().hq2x = 1;
    }
    void TearDown() override {
        qelObject().pResourceManager = nullptr;
        textures.clear();
        RecordingDrawingTest::TearDown();
    }
    // A texture of count glyphs, glyph i of width 3 + i, registered under name.
    Texture* addTexture(const std::u16string& name, int count) {
        textures.push_back(std::make_unique<Texture>(3, 12, 0));
        Texture* texture = textures.back().get();
        // Starts at 1 because the texture already has its first skin: with a count of 1 nothing is
        // added, yet skins[0] can be used.
        for (int i = 1; i < count; i++) {
            auto* quad = new Quad();
            quad->setSize(float(3 + i), 12);
            texture->skins.push_back(quad);
        }
        resources.addResource(texture, name);
        return texture;
    }

    ResourceManager resources;
    std::vector<std::unique_ptr<Texture>> textures;
    fonttest::StandInLanguage language;
};

TEST_F(FontTexturesTest, MainTexturesFollowEachOtherUntilOneIsMissingOrDead) {
    Texture* first = addTexture(u"Menu1", 40);
    Texture* second = addTexture(u"Menu2", 1);
    addTexture(u"Menu3", 1)->dead = true;
    addTexture(u"Menu4", 1);
    FontQuad font;
    // Codes are dealt out in sequence: the 40 glyphs of Menu1 take 0 to 39, so '!' (33) is its
    // skin 33 and '(' (40) is the first of Menu2. Menu3 is dead, which ends the search, so Menu4
    // is not used, ')' (41) has no quad, and the next code to load is 41.
    font.addSourceTextures(u"Menu");
    EXPECT_EQ(font.name, u"Menu");
    EXPECT_EQ(font.getSymbol(u'!')->pBaseQuad, first->skins[33]);
    EXPECT_EQ(font.getSymbol(u'(')->pBaseQuad, second->skins[0]);
    EXPECT_EQ(font.getSymbol(u')')->pBaseQuad, nullptr);
    EXPECT_EQ(font.nextSymbolToLoad, 41);
    EXPECT_EQ(font.fontHeightRaw, 12);
}

}  // namespace
