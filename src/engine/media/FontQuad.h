#pragma once
// The engine's bitmap font: glyphs are the skins of its glyph textures, mapped to code points by the current
// language's code-page table; accented letters can be composed from a base glyph and an accent glyph. It
// measures and draws texts for other objects' render operations; it is not drawn as part of the tree.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class FontCache;
class FontCacheEntry;
class FontGDI;
class Renderable;
class Skin;
class Texture;

// The record of one code point.
struct FontSymbol {
    Skin* pBaseQuad = nullptr;    // the glyph picture, owned by its texture; null without glyph
    Skin* pAccentQuad = nullptr;  // accent drawn over the base of a composite character
    int32_t spacing = 0;          // extra advance after the glyph
    int32_t accentOffsetX = 0;    // accent's top-left corner from the glyph's, font pixels
    int32_t accentOffsetY = 0;    // the same vertically, positive upward
};

class FontQuad : public QelBase {
public:
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Text flags of drawing and measuring.
    static constexpr uint32_t kCentre = 0x04;
    static constexpr uint32_t kRight = 0x08;
    static constexpr uint32_t kLineCentre = 0x10;
    static constexpr uint32_t kLineBottom = 0x20;
    static constexpr uint32_t kCapitalsMiddle = 0x40;
    static constexpr uint32_t kBaseline = 0x80;
    static constexpr uint32_t kNoCache = 0x100;
    static constexpr uint32_t kFallbackFont = 0x200;

    FontQuad();
    // Deletes the fallback font, the text cache and the symbol pages; the glyphs stay with their textures.
    ~FontQuad() override;

    // Adds the texture's skins as glyphs from glyph index start (0xFFFF: continue at nextSymbolToLoad).
    void addSourceTexture(Texture* texture, uint16_t start);
    // The same for a list of glyph skins (a texture's skins in their order).
    void addSourceSkins(const std::vector<Skin*>& skins, uint16_t start);
    // Adds the textures "<base>1", "<base>2", ... and then "<base>Extra1", ... held by the resource manager.
    void addSourceTextures(const std::u16string& baseName);
    // Builds one composite character; accentOffsetY -999 places the accent above the small or capital letters.
    void setCompositeChar(uint16_t composite, uint16_t base, uint16_t accent, int32_t accentOffsetY);
    // Builds the accented letters of the current language's code page when its composite text is "Yes".
    void setCompositeChars();
    // Sets the baseline from 'A', 'a' or '0', creates the text cache and applies the scale.
    void createFontCache();
    // Requests scaling with the screen; granted only while the engine's screen-scaling switch is 0.
    void enableScreenScaling();
    // Recomputes scale and the four scaled metrics.
    void onPresentationChange() override;
    // The code point's record, allocating its page on first use.
    FontSymbol* getSymbol(uint16_t codePoint);
    // The system font of the fallback flag, made on first use.
    FontGDI* getFallbackFont();

    // Size in font pixels; maxWidth (may be null) is the limit in and the count of characters that fit out.
    void getTextSizeRaw(int32_t& width, int32_t& height, bool withTrailingSpacing, int32_t* maxWidth, uint32_t flags,
                        const std::u16string& text);
    // Size in drawing units; maxWidth as above, its limit in drawing units.
    void getTextSize(float& width, float& height, bool withTrailingSpacing, int32_t* maxWidth, uint32_t flags,
                     const std::u16string& text);
    // Size of a text carrying colour markup, in font pixels: the runs between markers, markers skipped.
    void getMarkupTextSizeRaw(int32_t& width, int32_t& height, const std::u16string& text);
    // The same as floats, not scaled.
    void getMarkupTextSize(float& width, float& height, const std::u16string& text);
    // Offset of a text of the raw width for the placement flags, in drawing units.
    Vector3 getTextOffset(uint32_t flags, int32_t width) const;

    // Draws the text with the owner's transform and colour, placed by the flags; an empty text draws nothing.
    void drawText(Renderable* owner, uint32_t flags, const std::u16string& text);
    // Draws the text at a point in a colour.
    void print(float x, float y, float z, uint32_t colour, uint32_t flags, const std::u16string& text);
    // In high detail first the text in the shadow colour moved by offset, then (always) the text.
    void drawTextShadowed(Renderable* owner, uint32_t flags, const Vector3& offset, uint32_t shadowColour,
                          const std::u16string& text);
    // drawTextShadowed at a point, centred with the line's bottom edge at the point.
    void printShadowed(float x, float y, float z, uint32_t colour, const Vector3& offset, uint32_t shadowColour,
                       const std::u16string& text);
    // Draws the accents of the text's composite characters in the frame's transform and colour.
    void drawAccents(Renderable* frame, const std::u16string& text);
    // The text's first row in the text cache, rendered into the cache when missing.
    FontCacheEntry* getCachedText(const std::u16string& text);
    // Advance of the character: glyph width (truncated) or blankWidth, plus the record's spacing.
    int32_t advance(const FontSymbol& symbol) const;

    int32_t blankWidth = 4;
    int32_t spacing = 1;
    int32_t fontHeightRaw = 0;
    int32_t fontBaselineRaw = 0;
    int32_t fontUppercaseLineRaw = 0;
    int32_t fontLowercaseLineRaw = 0;
    int32_t fontHeight = 0;
    int32_t fontBaseline = 0;
    int32_t fontUppercaseLine = 0;
    int32_t fontLowercaseLine = 0;
    bool bUseFontCache = true;
    bool bWhiteCacheBackground = false;
    std::unique_ptr<FontCache> pFontCache;
    std::u16string name = u"<unknown>";
    std::array<std::unique_ptr<std::array<FontSymbol, 256>>, 256> symbolPages;
    uint16_t nextSymbolToLoad = 0;
    std::unique_ptr<FontGDI> pFallbackFont;
    Vector3 scale{1, 1, 1};
    bool bScalesWithScreen = false;

private:
    // The glyph index to code point table of the current language.
    std::vector<uint16_t> currentCodePointTable();
    void drawGlyphs(Renderable& r, const std::u16string& text);
    // Draws the text's cached rows side by side from r's position, in the owner's transform and colour.
    void drawCachedRows(Renderable* owner, Renderable& r, const std::u16string& text);
};
