#pragma once
// Any skinned drawable (a picture, a logo) shown after a delay for a lifetime, with fades of its alpha.
// The creator sets the skin, position, delay, lifetime and fades after construction.
#include "engine/media/Renderable.h"

class FadeElement : public Renderable {
public:
    FadeElement() = default;

    // The object-tree tick, then the delay, ageing and the alpha ramps (alpha 255 outside them); an ended
    // element with autoRemove marks itself dead.
    void tick(double time, double dt) override;
    // Draws through the skin once the delay is over, also after the lifetime has ended.
    void render() override;

    bool autoRemove = true;
    double delay = 0;
    double lifetime = 999999;
    double fadeIn = 0;
    double fadeOut = 0;
    double age = 0;
};
