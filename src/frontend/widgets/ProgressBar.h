#pragma once
// A fraction from 0 to 1 shown as a frame with a fill that grows from its left edge: two sprite frames of
// one texture. The fill is cut to the fraction, not squeezed, and follows the bar's placement and colour.
#include <cstdint>

#include "engine/media/Renderable.h"

class Quad;
class Texture;

class ProgressBar : public Renderable {
public:
    // The bar on the texture's frame frameIndex (negative: no frame) with the fill from frame fillIndex;
    // the texture is not owned and must outlive the bar. Starts at 0.
    ProgressBar(Texture* texture, int32_t frameIndex, int32_t fillIndex);
    // Destroys the fill with its own quad; the texture's frames stay.
    ~ProgressBar() override;

    // The frame, then the fill in the bar's colour; nothing while hidden.
    void render() override;
    // The bar's transform and bounds, then the fill placed in the bar's transform.
    void updateVisuals() override;

    // Shows the fraction, clamped to 0..1.
    void setProgress(float fraction);

    Texture* pTexture = nullptr;  // not owned
    int32_t fillFrame = 0;
    float progress = 0;
    Renderable fill;  // its quad is its own

private:
    Quad* fillSource() const;
    Quad* fillQuad() const;
};
