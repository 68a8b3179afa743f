/*
 * Keeps rendered text in rows of shared textures and finds it again by its exact string. The
 * addText methods do not look for an existing copy, so findText has to come first; they then take
 * rows from getFreeEntry, let FontCacheEntry fill them and link them through pNext. Only the first
 * row of a text carries the string and stays primary, so lookup and reuse work on whole chains.
 */
#include "engine/media/FontCache.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontCacheTexture.h"

ClassInfo& FontCache::classInfo = engineClass(EngineClass::FontCache);

namespace {

const std::u16string kSection = u"FontCache";
const std::u16string kTTLKey = u"cacheTTLframes";
constexpr int32_t kDefaultTTL = 2;

}  // namespace

int32_t FontCache::engineArtScale() {
    return qel && qel->hq2x > 0 ? qel->hq2x : 1;
}

// The art scale is read once, so a cache keeps its sizes if the setting changes later. The line
// width leaves one art pixel free at each side: at scale 2 the texture is 512 wide and a line at
// most 508.
FontCache::FontCache(int32_t rowHeight, bool whiteBackground, const std::u16string& name)
    : textureSize(256 * engineArtScale()),
      artScale(engineArtScale()),
      maxLineWidth(254 * engineArtScale()),
      name(name),
      rowHeight(rowHeight),
      bWhiteBackground(whiteBackground) {
    MemoryIniFile* settings = qel ? qel->pUserSettings : nullptr;
    if (!settings) return;
    if (!settings->hasKey(kSection, kTTLKey)) settings->setInt(kSection, kTTLKey, kDefaultTTL);
    cacheTTLframes = settings->getInt(kSection, kTTLKey);
}

FontCache::~FontCache() {
    dropAll();
}

// Rows hold plain pointers to their textures, so they go first. Row pointers handed out earlier
// are invalid afterwards.
void FontCache::dropAll() {
    entries.destroyChildren();
    cacheTextures.destroyChildren();
}

FontCacheEntry* FontCache::findText(const std::u16string& text) {
    for (BasicLink* node = entries.firstChild; node; node = node->next) {
        auto* row = static_cast<FontCacheEntry*>(node);
        if (row->text != text) continue;
        FontCacheEntry* _o = row;
        QEL_ASSERT("FontCache::findText", _o->bPrimaryLine);
        return row;
    }
    return nullptr;
}

FontCacheEntry* FontCache::getFreeEntry() {
    int64_t frame = qel ? qel->frameCounter : 0;
    for (BasicLink* node = entries.firstChild; node; node = node->next) {
        auto* row = static_cast<FontCacheEntry*>(node);
        // Continuation rows are skipped because they are freed only together with their first row.
        // With a lifetime of 2, a text last used in frame 100 is kept in 101 and can be replaced
        // from 102 on.
        if (row->bPrimaryLine && frame >= row->lastUsedFrame + effectiveTTL()) {
            row->release();
            return row;
        }
    }
    return createCacheTexture();
}

FontCacheEntry* FontCache::createCacheTexture() {
    // Only whole rows are made: 256 pixels at row height 20 give 12 rows and leave 16 pixels
    // unused.
    int32_t rows = rowHeight > 0 ? textureSize / rowHeight : 0;
    uint32_t flags = FontCacheTexture::flagKeepSource | (textureSize > 256 ? FontCacheTexture::flagPastSizeLimit : 0);
    std::u16string textureName = format(u"FontCacheTex%s[%d]", name, cacheTextures.countChildren());
    auto* texture = new FontCacheTexture(textureSize, flags, textureName);
    cacheTextures.appendChild(texture);
    texture->getSourceImage()->clear(nullptr, bWhiteBackground);
    texture->uploadRect();
    FontCacheEntry* result = nullptr;
    for (int32_t i = 0; i < rows; ++i) {
        auto* row = new FontCacheEntry(texture, artScale, IntRect{0, i * rowHeight, (i + 1) * rowHeight, textureSize});
        entries.appendChild(row);
        if (!result) result = row;
    }
    QEL_ASSERT("FontCache::createCacheTexture", result != NULL);
    return result;
}

FontCacheEntry* FontCache::addTextFromFontQuad(FontQuad* font, const std::u16string& text) {
    FontCacheEntry* first = nullptr;
    FontCacheEntry* previous = nullptr;
    std::u16string rest = text;
    while (!rest.empty()) {
        // Taken only after the previous row is filled: filling stamps the current frame, which
        // keeps this call from returning the same row again.
        FontCacheEntry* row = getFreeEntry();
        if (previous) {
            previous->pNext = row;
            row->bPrimaryLine = false;
        }
        if (!first) {
            first = row;
            row->text = text;
        }
        int32_t placed = row->fillCacheFromFontQuad(font, rest);
        // A fill places at least one character or fails, so the loop ends; empty text never enters
        // it and yields null.
        rest.erase(0, static_cast<size_t>(placed));
        previous = row;
    }
    return first;
}

FontCacheEntry* FontCache::addTextFromGDI(const uint32_t* pixels, const std::u16string& text, int32_t width,
                                          int32_t height) {
    FontCacheEntry* first = nullptr;
    FontCacheEntry* previous = nullptr;
    int32_t x0 = 0;
    do {
        // With a limit of 254, a width of 600 gives the pieces 0 to 254, 254 to 508 and 508 to
        // 600.
        int32_t x1 = std::min(x0 + maxLineWidth, width);
        FontCacheEntry* row = getFreeEntry();
        if (previous) {
            previous->pNext = row;
            row->bPrimaryLine = false;
        }
        if (!first) {
            first = row;
            row->text = text;
        }
        row->fillCacheFromGDI(pixels, width, height, IntRect{x0, 0, height, x1});
        x0 += maxLineWidth;
        previous = row;
    } while (x0 < width);
    return first;
}

void FontCache::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode == PAUSED && newMode == FROZEN) dropAll();
}

void FontCache::purgeIfUnused() {
    dropAll();
}
