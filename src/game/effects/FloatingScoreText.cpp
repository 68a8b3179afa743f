/*
 * Sets up a one-second label and moves and scales it before the label's own tick.
 */
#include "game/effects/FloatingScoreText.h"

#include "frontend/app/Global.h"

namespace {

FontQuad* largeFont() {
    Global* global = getGlobal();
    return global ? global->pFontLarge : nullptr;
}

}  // namespace

FloatingScoreText::FloatingScoreText(float x, float y, float z, const std::u16string& text)
    : TextLabel(x, y, z, text, largeFont(), 0xFFFFECBFu) {
    textFlags = 5 + 16;
    lifetime = 1.0;
    fadeOut = 0.5;
    shadowed = false;
}

void FloatingScoreText::tick(double time, double dt) {
    // Follows the age directly: 0.25 at birth, 1.25 after one second.
    setScale(float(age) + 0.25f);
    position.y += float(32 * dt);
    updateVisuals();
    TextLabel::tick(time, dt);
}
