// The drawing operations of the bitmap font: placement by the text flags, glyphs and accents drawn through
// a temporary drawable in the owner's frame, and the drop shadow of high detail.
#include "engine/foundation/core/Qel.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontGDI.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Renderable.h"
#include "engine/media/Skin.h"

// The offset is summed in whole font pixels and scaled last, so halves are dropped before scaling:
// width 25 with kCentre gives x = -12, which scale 2 turns into -24. Flags add up rather than
// exclude one another: kRight with kCentre shifts by about one and a half widths. The width passed
// in must be unscaled.
Vector3 FontQuad::getTextOffset(uint32_t flags, int32_t width) const {
    // Each quotient is an integer one, as the font's pixels are whole.
    float x = 0, y = 0;
    if (flags & kRight) x = float(0 - width);
    if (flags & kCentre) x -= float(width / 2);
    if (flags & kLineCentre) y = float(fontHeightRaw / 2);
    if (flags & kLineBottom) y += float(fontHeightRaw);
    if (flags & kCapitalsMiddle) y += float((fontUppercaseLineRaw + fontBaselineRaw) / 2);
    if (flags & kBaseline) y += float(fontBaselineRaw);
    return Vector3(x * scale.x, y * scale.y, 0);
}

void FontQuad::drawText(Renderable* owner, uint32_t flags, const std::u16string& text) {
    if (text.empty()) return;
    if (flags & kFallbackFont) {
        getFallbackFont()->drawText(owner, flags, text);
        return;
    }
    int32_t w = 0, h = 0;
    getTextSizeRaw(w, h, false, nullptr, flags, text);
    // r holds the alignment offset and the font's scale, with the owner's xform applied after
    // them. updateVisuals has to run before drawAccents, which takes r's xform as its outer frame.
    Renderable r;
    r.color = owner->color;
    r.position = getTextOffset(flags, w);
    r.scale = scale;
    r.bSkipVisibility = true;
    r.postXform = owner->xform;
    r.updateVisuals();
    // Texts of four or more characters are drawn as cached strips, one quad per row instead of per glyph.
    bool deviceCaches = qel && qel->pQelGraphics && qel->pQelGraphics->bEnableFontCache;
    // pFontCache is tested here because getCachedText uses it without a check.
    bool cached = bUseFontCache && deviceCaches && !(flags & kNoCache) && text.size() >= 4 && pFontCache;
    // Accents are drawn on both paths, and before the glyphs, because drawGlyphs overwrites r's
    // position and would move the frame the accents are placed in.
    drawAccents(&r, text);
    if (cached)
        drawCachedRows(owner, r, text);
    else
        drawGlyphs(r, text);
}

// Builds the strips only when the lookup finds nothing; the result is the first row of a chain
// linked through pNext.
FontCacheEntry* FontQuad::getCachedText(const std::u16string& text) {
    FontCacheEntry* row = pFontCache->findText(text);
    return row ? row : pFontCache->addTextFromFontQuad(this, text);
}

void FontQuad::drawCachedRows(Renderable* owner, Renderable& r, const std::u16string& text) {
    TextFrame frame;
    frame.owner = owner;
    frame.color = owner->color;
    frame.position = r.position;
    frame.scale = scale;
    // The rows of a text sit side by side as one line.
    for (FontCacheEntry* row = getCachedText(text); row; row = row->pNext) {
        row->draw(frame);
        // Quad widths are unscaled: a row 256 wide at scale 0.5 moves the next one by 128.
        frame.position.x += row->getQuadWidth() * scale.x;
    }
}

void FontQuad::drawGlyphs(Renderable& r, const std::u16string& text) {
    Vector3 pen = r.position;
    for (char16_t c : text) {
        const FontSymbol& sym = *getSymbol(c);
        // A symbol without a base quad draws nothing but still moves the pen, so gaps keep their
        // width.
        if (sym.pBaseQuad) {
            r.position = pen;
            r.pSkin = sym.pBaseQuad;
            r.updateVisuals();
            r.render();
        }
        pen.x += scale.x * float(advance(sym));
    }
    // The glyphs belong to their textures.
    r.pSkin = nullptr;
}

// Counts in raw font pixels, since the frame's xform already holds the scale; multiplying here as
// drawGlyphs does would scale twice. Both must use the same advances, or accents drift off their
// letters.
void FontQuad::drawAccents(Renderable* frame, const std::u16string& text) {
    Renderable r;
    r.bSkipVisibility = true;
    r.postXform = frame->xform;
    r.color = frame->color;
    float penX = 0;
    for (char16_t c : text) {
        const FontSymbol& sym = *getSymbol(c);
        if (sym.pAccentQuad) {
            r.position = Vector3(penX + float(sym.accentOffsetX), float(sym.accentOffsetY), 0);
            r.pSkin = sym.pAccentQuad;
            r.updateVisuals();
            r.render();
        }
        penX += float(advance(sym));
    }
    r.pSkin = nullptr;
}

void FontQuad::print(float x, float y, float z, uint32_t colour, uint32_t flags, const std::u16string& text) {
    Renderable at;
    at.position = Vector3(x, y, z);
    at.updateVisuals();
    at.color = UColor(colour);
    drawText(&at, flags, text);
}

// The shadow goes first so that the text covers it. The owner itself is moved and recoloured for
// that pass, then restored, with updateVisuals after each move because drawText reads its xform.
void FontQuad::drawTextShadowed(Renderable* owner, uint32_t flags, const Vector3& offset, uint32_t shadowColour,
                                const std::u16string& text) {
    if (qel && qel->pQelGraphics && qel->pQelGraphics->bHighDetail) {
        Vector3 position = owner->position;
        UColor colour = owner->color;
        owner->position = Vector3(position.x + offset.x, position.y + offset.y, position.z + offset.z);
        owner->updateVisuals();
        owner->color = UColor(shadowColour);
        drawText(owner, flags, text);
        owner->position = position;
        owner->updateVisuals();
        owner->color = colour;
    }
    drawText(owner, flags, text);
}

void FontQuad::printShadowed(float x, float y, float z, uint32_t colour, const Vector3& offset, uint32_t shadowColour,
                             const std::u16string& text) {
    Renderable at;
    at.position = Vector3(x, y, z);
    at.updateVisuals();
    at.color = UColor(colour);
    drawTextShadowed(&at, kCentre | kLineBottom, offset, shadowColour, text);
}
