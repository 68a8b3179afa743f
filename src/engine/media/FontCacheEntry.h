#pragma once
// One row of a text cache texture: a strip of pre-rendered text, chained to the rows that continue it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/media/IntRect.h"

class FontCacheTexture;
class FontQuad;
class Quad;
class Renderable;

// Where a row is drawn: the owner whose transform and colour apply (null: a point `origin` in the colour
// `color`), the row's position inside it in drawing units and the font's scale.
struct TextFrame {
    Renderable* owner = nullptr;
    uint32_t color = 0xFFFFFFFFu;
    Vector3 origin;
    Vector3 position;
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

class FontCacheEntry : public QelBase {
public:
    // A free row of the texture covering bounds (pixels); until its first fill it shows the whole row.
    FontCacheEntry(FontCacheTexture* texture, int32_t artScale, const IntRect& bounds);
    ~FontCacheEntry() override;
    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Blits as many of the text's glyphs as fit into the row (accents excepted) and returns how many
    // characters it placed. Fatal when not even the first fits into the empty row.
    int32_t fillCacheFromFontQuad(FontQuad* font, const std::u16string& text);
    // Copies the piece (pixels of a white-on-black rendering, rows of sourceWidth, top row first) into the
    // row: the source's blue byte becomes the alpha, the row's colour bytes stay. The piece is widened by one
    // column at each cut so neighbouring rows blend alike. Fatal when it does not fit the row.
    void fillCacheFromGDI(const uint32_t* pixels, int32_t sourceWidth, int32_t sourceHeight, const IntRect& piece);
    // Frees the row and every row chained after it: cleared to transparent white, no text, primary.
    void release();
    // Draws the row's strip in the frame (through the installed drawer, else as a quad of its texture in a
    // temporary drawable) and marks the row used in this frame.
    void draw(const TextFrame& frame);

    // Width of the shown strip in layout pixels.
    float getQuadWidth() const { return static_cast<float>(quadRect.width()) / static_cast<float>(artScale); }

    // Draws a row's strip (its texture and `quadRect`) in a frame; installed by the drawing side. Without
    // one, drawing only marks the row used.
    using StripDrawer = void (*)(const FontCacheEntry& row, const TextFrame& frame);
    static StripDrawer stripDrawer;

    bool bPrimaryLine = true;         // free, or the first strip of a text
    FontCacheEntry* pNext = nullptr;  // next row of the same text (not owned)
    int64_t lastUsedFrame = -999;     // engine frame of the last fill or draw
    std::u16string text;              // the whole text, on its first row only
    FontCacheTexture* pTexture;       // the texture the row lies in (not owned)
    IntRect quadRect;                 // the pixels the row shows, in its texture
    IntRect cacheBounds;              // the row's rectangle in its texture, pixels
    int32_t artScale;

private:
    void drawStrip(const TextFrame& frame);
    std::unique_ptr<Quad> pQuad;  // shows quadRect; made on the first draw
};
