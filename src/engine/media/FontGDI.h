#pragma once
// A text font installed on the system: measures text like the bitmap fonts and draws it through its text
// cache, each text rendered once into a picture. Sizes are in layout pixels whatever the art scale.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/media/FontCacheEntry.h"

class FontCache;
class Renderable;
namespace platform {
class FontRasterizer;
}

class FontGDI : public QelBase {
public:
    // Text placement flags shared with the bitmap fonts.
    static constexpr uint32_t flagCentre = 0x04;
    static constexpr uint32_t flagRight = 0x08;
    static constexpr uint32_t flagLineCentre = 0x10;
    static constexpr uint32_t flagLineBottom = 0x20;
    static constexpr uint32_t flagCapitalsMiddle = 0x40;
    static constexpr uint32_t flagBaseline = 0x80;

    // The face fontName (a family the machine lacks is substituted), art scale x trunc(pixelHeight /
    // scale.y) pixels high, with its cache. Fatal for a face name of 31 characters or more, or when no face
    // can be loaded at all.
    FontGDI(int32_t pixelHeight, const Vector3& scale, const std::u16string& fontName);
    // Deletes the cache, then the face.
    ~FontGDI() override;
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Size of the text in layout pixels: the extent plus any overhang of the first and last characters plus
    // a pixel of margin at each side, divided by the art scale. The given overhang outputs are added to:
    // the left and right overhangs and the margin. An empty text is (0, fontHeightRaw), outputs untouched.
    void getTextSizeRaw(int32_t& width, int32_t& height, int32_t* leftOverhang, int32_t* rightOverhang,
                        const std::u16string& text);
    // getTextSizeRaw scaled by the font's scale.
    void getTextSize(float& width, float& height, const std::u16string& text);
    // Offset of a text of the layout width for the placement flags, in drawing units.
    void getTextOffset(uint32_t flags, int32_t width, float& x, float& y) const;
    // Draws the text through the cache with the owner's transform and colour; an empty text draws nothing.
    void drawText(Renderable* owner, uint32_t flags, const std::u16string& text);
    // Draws the text at a point in a colour.
    void print(float x, float y, float z, uint32_t colour, uint32_t flags, const std::u16string& text);
    // The text's first cache row, rendered into the cache when missing (null for a text of width 0).
    FontCacheEntry* getCachedText(const std::u16string& text);
    // Renders the text into a picture and puts it into the cache; returns its first row, or null for a text
    // of width 0.
    FontCacheEntry* renderText(const std::u16string& text);

    int32_t pixelHeight;
    std::unique_ptr<FontCache> pFontCache;
    int32_t fontHeightRaw;
    int32_t fontBaselineRaw;
    int32_t fontUppercaseLineRaw;
    int32_t fontLowercaseLineRaw;
    Vector3 scale;
    std::unique_ptr<platform::FontRasterizer> hFont;  // the face, sized in device pixels

private:
    void drawRows(TextFrame frame, uint32_t flags, const std::u16string& text);
};
