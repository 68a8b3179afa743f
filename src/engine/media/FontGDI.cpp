/*
 * Measures and draws text in a system face, keeping rendered texts in a cache of rows. A draw
 * measures the text, turns the placement flags into an offset, then looks the text up and renders
 * it on a miss before drawing its rows from left to right. The face works in device pixels, art
 * scale times larger than the layout pixels used for measuring, so sizes are divided by the art
 * scale after measuring and multiplied by it again before rendering.
 */
#include "engine/media/FontGDI.h"

#include <cstdlib>
#include <vector>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontCache.h"
#include "platform/FontRasterizer.h"

ClassInfo& FontGDI::classInfo = engineClass(EngineClass::FontGDI);

namespace {

// Room of a face name in the system's font description, terminator included.
constexpr size_t LF_FACESIZE = 32;

}  // namespace

FontGDI::FontGDI(int32_t pixelHeight, const Vector3& scale, const std::u16string& fontName)
    : pixelHeight(pixelHeight),
      fontHeightRaw(static_cast<int32_t>(static_cast<float>(pixelHeight) / scale.y)),
      fontBaselineRaw(fontHeightRaw * 80 / 100),
      fontUppercaseLineRaw(fontHeightRaw * 20 / 100),
      fontLowercaseLineRaw(fontHeightRaw * 34 / 100),
      scale(scale) {
    const char* method = "FontGDI::FontGDI";
    logMethod(method, format(u"Creating GDI font (height=%d pixels, raw=%d).", pixelHeight, fontHeightRaw));
    logMethod(method, format(u"fontBaselineRaw=%d, fontUppercaseLineRaw=%d, fontLowercaseLineRaw=%d", fontBaselineRaw,
                             fontUppercaseLineRaw, fontLowercaseLineRaw));
    QEL_ASSERT(method, fontName.length() < LF_FACESIZE - 1);
    int32_t artScale = FontCache::engineArtScale();
    hFont = platform::FontRasterizer::open(wstringToSystemUtf8(fontName), artScale * fontHeightRaw);
    QEL_ASSERT(method, hFont != NULL);
    pFontCache =
        std::make_unique<FontCache>(artScale * fontHeightRaw + 1, true, format(u"%s%dpx", fontName, pixelHeight));
}

// Left to the member order, the face would go first, as it is declared last; the explicit resets
// make the cache go before it.
FontGDI::~FontGDI() {
    pFontCache.reset();
    hFont.reset();
}

// The overhang outputs stay in device pixels, while width and height are divided by the art scale.
// Without an overhang an output is only incremented by the margin, so the caller must set it to 0
// first.
void FontGDI::getTextSizeRaw(int32_t& width, int32_t& height, int32_t* leftOverhang, int32_t* rightOverhang,
                             const std::u16string& text) {
    if (text.empty()) {
        width = 0;
        height = fontHeightRaw;
        return;
    }
    platform::TextExtent extent = hFont->measure(text);
    std::u32string characters = platform::FontRasterizer::codePoints(text);
    // A negative a means that the first character's ink starts left of the pen, and a negative c
    // that the last one's ends past its advance. An extent of 40 with a = -2 and c = -1 becomes 40
    // + 2 + 1 + 2 = 45, and the left overhang becomes 3.
    int32_t a = hFont->charWidths(characters.front()).a;
    if (a < 0) {
        extent.width += -a;
        if (leftOverhang) *leftOverhang = -a;
    }
    int32_t c = hFont->charWidths(characters.back()).c;
    if (c < 0) {
        extent.width += -c;
        if (rightOverhang) *rightOverhang = -c;
    }
    // A pixel of margin at each side.
    extent.width += 2;
    if (leftOverhang) *leftOverhang += 1;
    if (rightOverhang) *rightOverhang += 1;
    int32_t artScale = FontCache::engineArtScale();
    width = extent.width / artScale;
    height = extent.height / artScale;
}

void FontGDI::getTextSize(float& width, float& height, const std::u16string& text) {
    int32_t w = 0, h = 0;
    getTextSizeRaw(w, h, nullptr, nullptr, text);
    width = static_cast<float>(w) * scale.x;
    height = static_cast<float>(h) * scale.y;
}

// Each flag adds its own shift, so flags combine. For width 30 and height 20, flagCentre gives x =
// -15 and flagLineCentre y = 10, both before scaling. The metrics count down from the line's top
// and y counts upward, so adding one brings that line to the origin.
void FontGDI::getTextOffset(uint32_t flags, int32_t width, float& x, float& y) const {
    int32_t ix = 0, iy = 0;
    if (flags & flagRight) ix = 0 - width;
    if (flags & flagCentre) ix -= width / 2;
    if (flags & flagLineCentre) iy = fontHeightRaw / 2;
    if (flags & flagLineBottom) iy += fontHeightRaw;
    if (flags & flagCapitalsMiddle) iy += (fontUppercaseLineRaw + fontBaselineRaw) / 2;
    if (flags & flagBaseline) iy += fontBaselineRaw;
    x = static_cast<float>(ix) * scale.x;
    y = static_cast<float>(iy) * scale.y;
}

FontCacheEntry* FontGDI::renderText(const std::u16string& text) {
    int32_t left = 0, w = 0, h = 0;
    getTextSizeRaw(w, h, &left, nullptr, text);
    int32_t artScale = FontCache::engineArtScale();
    w *= artScale;
    h *= artScale;
    // Returns before a picture without columns is made or cached; an empty text ends here.
    if (w == 0) return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // The pen starts after the left overhang and the margin, so the first character's ink stays inside.
    hFont->render(text, left, platform::PixelPicture{pixels.data(), w, h});
    return pFontCache->addTextFromGDI(pixels.data(), text, w, h);
}

FontCacheEntry* FontGDI::getCachedText(const std::u16string& text) {
    FontCacheEntry* row = pFontCache->findText(text);
    return row ? row : renderText(text);
}

void FontGDI::drawRows(TextFrame frame, uint32_t flags, const std::u16string& text) {
    if (text.empty()) return;
    int32_t w = 0, h = 0;
    getTextSizeRaw(w, h, nullptr, nullptr, text);
    float x = 0.0f, y = 0.0f;
    getTextOffset(flags, w, x, y);
    // The font's scale is applied twice on purpose: to the offset here, and through frame.scale to
    // the quads, so the step to the next row must be scaled as well.
    frame.position = {x, y, 0.0f};
    frame.scale = scale;
    // The rows of a text sit side by side as one line. A system font always draws through its cache.
    for (FontCacheEntry* row = getCachedText(text); row; row = row->pNext) {
        row->draw(frame);
        frame.position.x += row->getQuadWidth() * scale.x;
    }
}

void FontGDI::drawText(Renderable* owner, uint32_t flags, const std::u16string& text) {
    TextFrame frame;
    frame.owner = owner;
    drawRows(frame, flags, text);
}

void FontGDI::print(float x, float y, float z, uint32_t colour, uint32_t flags, const std::u16string& text) {
    TextFrame frame;
    frame.color = colour;
    frame.origin = {x, y, z};
    drawRows(frame, flags, text);
}
