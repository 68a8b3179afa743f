/*
 * Fills one row of a cache texture with text and draws it. Both fill methods write into the
 * texture's kept picture, upload the row's whole rectangle and set quadRect to the part that shows
 * text; draw later uses quadRect and stamps the frame by which FontCache decides on reuse. The
 * row's place, cacheBounds, is not changed by a fill, while quadRect is. Drawing does not follow
 * pNext, so the caller has to walk the chain.
 */
#include "engine/media/FontCacheEntry.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Matrix4.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/FontCacheTexture.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"

ClassInfo& FontCacheEntry::classInfo = engineClass(EngineClass::FontCacheEntry);

FontCacheEntry::StripDrawer FontCacheEntry::stripDrawer = nullptr;

namespace {

// Without an engine the frame stays 0, so a row that has been filled never expires.
int64_t currentFrame() {
    return qel ? qel->frameCounter : 0;
}

bool sameRect(const IntRect& a, const IntRect& b) {
    return a.left == b.left && a.top == b.top && a.bottom == b.bottom && a.right == b.right;
}

// The glyph's pixels in its texture's kept picture, or null for a glyph without a picture (a plain skin).
const MemoryImageFile* glyphPicture(Skin* glyph, IntRect& rect) {
    // The rectangle is set only for a Quad that has a Texture, so it means nothing after a null
    // result.
    auto* quad = dynamic_cast<Quad*>(glyph);
    auto* texture = quad ? dynamic_cast<Texture*>(quad->texture) : nullptr;
    if (!texture) return nullptr;
    rect = quad->sourceRect;
    return texture->getSavedSourceData();
}

}  // namespace

FontCacheEntry::FontCacheEntry(FontCacheTexture* texture, int32_t artScale, const IntRect& bounds)
    : pTexture(texture), quadRect(bounds), cacheBounds(bounds), artScale(artScale) {}

FontCacheEntry::~FontCacheEntry() = default;

int32_t FontCacheEntry::fillCacheFromFontQuad(FontQuad* font, const std::u16string& text) {
    lastUsedFrame = currentFrame();
    MemoryImageFile* pDestMIF = pTexture ? pTexture->getSourceImage() : nullptr;
    QEL_ASSERT("FontCacheEntry::fillCacheFromFontQuad", pDestMIF != NULL);
    pDestMIF->clear(&cacheBounds, font->bWhiteCacheBackground);
    int32_t pen = cacheBounds.left + artScale;
    int32_t limit = cacheBounds.right - artScale;
    int32_t numCharsBlitted = 0;
    for (char16_t c : text) {
        const FontSymbol& symbol = *font->getSymbol(c);
        // A negative advance counts as zero, so the pen never moves left.
        int32_t advance = std::max(0, artScale * font->advance(symbol));
        // At scale 1 the pen of a 256-pixel row starts at 1 and must stay below 255: glyphs
        // advancing 10 pixels fit 25 times, ending at 251. The loop in addTextFromFontQuad relies
        // on at least one being placed.
        if (pen + advance >= limit) {
            QEL_ASSERT("FontCacheEntry::fillCacheFromFontQuad", numCharsBlitted > 0);
            break;
        }
        IntRect source;
        if (const MemoryImageFile* picture = symbol.pBaseQuad ? glyphPicture(symbol.pBaseQuad, source) : nullptr) {
            // A glyph taller than the row is cut at the row's bottom, so it never reaches the next row.
            source.bottom = std::min(source.bottom, source.top + cacheBounds.height());
            // Keeps the copy inside the picture's right edge, as a glyph may be wider than its
            // advance.
            source.right = std::min(source.right, source.left + pDestMIF->width - pen);
            IntPoint at{pen, cacheBounds.top};
            pDestMIF->blit(picture, &source, &at);
        }
        pen += advance;
        ++numCharsBlitted;
    }
    int32_t shownLeft = cacheBounds.left + artScale;
    int32_t shownBottom = std::min(cacheBounds.bottom, cacheBounds.top + font->fontHeightRaw * artScale);
    // The strip ends at the pen, so its width is the sum of the advances; whatever the last glyph
    // draws beyond that is not shown.
    quadRect = {shownLeft, cacheBounds.top, shownBottom, pen};
    pTexture->uploadRect(&cacheBounds);
    return numCharsBlitted;
}

// The row is not cleared here: getFreeEntry hands it over cleared, and only the columns of the
// widened piece are written.
void FontCacheEntry::fillCacheFromGDI(const uint32_t* pixels, int32_t sourceWidth, int32_t sourceHeight,
                                      const IntRect& piece) {
    const char* method = "FontCacheEntry::fillCacheFromGDI";
    lastUsedFrame = currentFrame();
    int32_t destX = cacheBounds.left + artScale;
    int32_t firstColumn = piece.left;
    int32_t endColumn = piece.right;
    if (artScale > 0) {
        // The column beyond each cut comes along (outside the shown strip), so filtering at the strip's
        // edges blends with the same neighbour as in one piece.
        if (piece.left > 0) {
            // At scale 1, the piece 254 to 508 of a 600-pixel text is read from column 253 up to
            // 509: 256 columns, written from picture column 0, of which 1 up to 255 are shown.
            --firstColumn;
            --destX;
        }
        if (piece.right < sourceWidth) ++endColumn;
    }
    MemoryImageFile* pDestMIF = pTexture ? pTexture->getSourceImage() : nullptr;
    QEL_ASSERT(method, pDestMIF != NULL);
    int32_t loopWidth = endColumn - firstColumn;
    int32_t loopHeight = piece.height();
    QEL_ASSERT(method, loopWidth <= cacheBounds.width());
    QEL_ASSERT(method, loopHeight <= cacheBounds.height());
    // Only source pixels that exist are read and only the row's own picture lines are written.
    QEL_ASSERT(method, firstColumn >= 0 && endColumn <= sourceWidth && piece.top >= 0 && piece.bottom <= sourceHeight);
    QEL_ASSERT(method, destX >= 0 && destX + loopWidth <= pDestMIF->width);
    for (int32_t row = 0; row < loopHeight; ++row) {
        const uint32_t* source = pixels + static_cast<ptrdiff_t>(piece.top + row) * sourceWidth + firstColumn;
        uint32_t* dest =
            pDestMIF->pixels.get() + static_cast<ptrdiff_t>(cacheBounds.top + row) * pDestMIF->width + destX;
        // Only the source's low byte counts: 0x00808080 over 0x00FFFFFF gives 0x80FFFFFF, about
        // half-opaque white.
        for (int32_t col = 0; col < loopWidth; ++col)
            dest[col] = (dest[col] & 0x00FFFFFFu) | ((source[col] & 0xFFu) << 24);
    }
    int32_t shownLeft = cacheBounds.left + artScale;
    quadRect = {shownLeft, cacheBounds.top, cacheBounds.top + loopHeight, shownLeft + piece.width()};
    // The whole row goes up, not just the new strip, so nothing of a longer earlier text stays in
    // the texture.
    pTexture->uploadRect(&cacheBounds);
}

void FontCacheEntry::release() {
    // Walks the chain instead of recursing, so a long text cannot exhaust the stack.
    for (FontCacheEntry* row = this; row;) {
        if (MemoryImageFile* image = row->pTexture ? row->pTexture->getSourceImage() : nullptr)
            image->clear(&row->cacheBounds, true);
        row->text.clear();
        row->bPrimaryLine = true;
        // Old enough to count as expired at once, even in frame 0 with the default lifetime of 2,
        // since 0 is past -997.
        row->lastUsedFrame = -999;
        // Read before the link is cut; a reused row must not keep its old continuation.
        FontCacheEntry* next = row->pNext;
        row->pNext = nullptr;
        row = next;
    }
}

void FontCacheEntry::draw(const TextFrame& frame) {
    if (stripDrawer)
        stripDrawer(*this, frame);
    else
        drawStrip(frame);
    // Stamped even when drawStrip returned early. Only the first row's stamp counts for reuse, so
    // a long text stays cached as long as that row is drawn.
    lastUsedFrame = currentFrame();
}

void FontCacheEntry::drawStrip(const TextFrame& frame) {
    if (!qel || !qel->pQelGraphics || !pTexture || quadRect.width() <= 0) return;
    // The quad's vertices are written only when the row's place in the texture changed, not on every draw.
    if (!pQuad || pQuad->texture != pTexture || !sameRect(pQuad->sourceRect, quadRect)) {
        if (!pQuad) pQuad = std::make_unique<Quad>();
        pQuad->texture = pTexture;
        pQuad->setSourceRect(quadRect.left, quadRect.top, quadRect.bottom, quadRect.right);
        pQuad->setAnchor(7);
    }
    Renderable r;
    r.color = UColor(frame.owner ? uint32_t(frame.owner->color) : frame.color);
    r.postXform = frame.owner ? frame.owner->xform : matrixTranslation(frame.origin.x, frame.origin.y, frame.origin.z);
    r.position = frame.position;
    r.scale = frame.scale;
    r.bSkipVisibility = true;
    r.pSkin = pQuad.get();
    r.updateVisuals();
    r.render();
    // The quad belongs to the row.
    r.pSkin = nullptr;
}
