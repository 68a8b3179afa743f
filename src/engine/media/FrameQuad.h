#pragma once
// A bordered panel drawn from one atlas quad: the corners keep their size while the edges and the middle
// stretch (three bands of eight vertices). Reports the plain skin's class record.
#include <cstdint>

#include "engine/media/IntRect.h"
#include "engine/media/Quad.h"
#include "engine/media/Skin.h"

class FrameQuad : public Skin {
public:
    // A frame over the source quad (not owned) with 24 vertices; setMargins must follow before it is drawn.
    explicit FrameQuad(Quad* sourceQuad);

    // Border widths in layout units; in the picture each takes its width times hq2x texture pixels. Lays the
    // frame out at the source quad's size.
    void setMargins(int32_t left, int32_t top, int32_t bottom, int32_t right);
    // Lays the frame out at the source quad's natural size.
    virtual void updateSize();
    // Lays the frame out at a size (0 or less: the source quad's width or height) and uploads it.
    void setSize(float w, float h);
    // Draws the three bands with the source quad's texture; only the middle one when the top and bottom
    // margins are both 0.
    void draw(Renderable* owner) override;

    Quad* sourceQuad = nullptr;
    UVRect innerUV{0, 0, 0, 0};
    IntRect margins;  // left, top, bottom, right
};
