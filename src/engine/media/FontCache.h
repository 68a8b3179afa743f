#pragma once
// A font's text cache: square textures cut into rows, each row holding one pre-rendered strip of text, so a
// text drawn again costs one quad per row. Long texts continue in chained rows; rows unused for a few frames
// go to other texts; on the step to the frozen mode everything is dropped and rebuilt on demand.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class FontCacheEntry;
class FontQuad;

class FontCache : public QelBase {
public:
    // An empty cache with rows rowHeight pixels high; new textures clear to transparent white or black.
    // Reads "cacheTTLframes" of section "FontCache" from the user settings, writing the default 2 when missing.
    FontCache(int32_t rowHeight, bool whiteBackground, const std::u16string& name);
    // Destroys the rows, then the textures.
    ~FontCache() override;
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The first row of the text (compared exactly), or null when it is not cached. Does not mark it used.
    FontCacheEntry* findText(const std::u16string& text);
    // Renders the text from the font's glyph pictures into as many chained rows as it needs; returns the
    // first, which carries the text.
    FontCacheEntry* addTextFromFontQuad(FontQuad* font, const std::u16string& text);
    // Copies a white-on-black rendering (pixels: rows of width, top row first) into as many rows as its width
    // needs (at least one) and returns the first, which carries the text.
    FontCacheEntry* addTextFromGDI(const uint32_t* pixels, const std::u16string& text, int32_t width, int32_t height);
    // A clean primary row to fill: the first primary row unused for the time to live (released with its
    // chain), else the first row of a new texture.
    FontCacheEntry* getFreeEntry();
    // Adds a texture and its rows; returns the first new row. Fatal when a row does not fit the texture.
    FontCacheEntry* createCacheTexture();
    // On the step from PAUSED to FROZEN drops every row and texture.
    void onQELmodeChange(int32_t oldMode, int32_t newMode) override;
    // Drops every row and texture.
    void purgeIfUnused() override;

    // The time to live in frames as used: the setting, but at least one frame, so a row that is being
    // filled is never handed out again in the same frame.
    int32_t effectiveTTL() const { return cacheTTLframes < 1 ? 1 : cacheTTLframes; }
    // The engine's art scale (its hq2x setting), 1 while none is set.
    static int32_t engineArtScale();

    int32_t textureSize;
    int32_t artScale;
    int32_t maxLineWidth;
    std::u16string name;
    int32_t rowHeight;
    bool bWhiteBackground;
    int32_t cacheTTLframes = 2;
    QelBase cacheTextures;  // children: the cache textures, oldest first
    QelBase entries;        // children: every row of every texture, in creation order

private:
    void dropAll();
};
