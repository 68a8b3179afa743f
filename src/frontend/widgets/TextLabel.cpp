/*
 * The tick advances the delay and age and writes the fade into the alpha of color, which render
 * then draws with. Nothing is drawn during the delay or once the age reaches the lifetime.
 */
#include "frontend/widgets/TextLabel.h"

#include "engine/media/FontQuad.h"
#include "frontend/widgets/TimedWindow.h"

TextLabel::TextLabel(float x, float y, float z, const std::u16string& text, FontQuad* font, UColor colour)
    : font(font), text(text) {
    position = {x, y, z};
    color = colour;
    updateVisuals();
}

void TextLabel::tick(double, double dt) {
    if (!advanceTimedWindow(*this, autoRemove, delay, age, lifetime, dt)) return;
    // Keeps the remaining time from going negative, and with a fadeOut of 0 keeps the fade-out
    // branch, which divides by it, from being entered.
    if (age > lifetime) age = lifetime;
    // Without fades the alpha stays as the creator set it.
    if (!(fadeIn > 0) && !(fadeOut > 0)) return;
    float alpha = 255;
    // With a fadeIn of 2 and an age of 0.5 the alpha is 63.75, stored as 63.
    if (fadeIn > age)
        alpha = float(age) / float(fadeIn) * 255;
    else if (age > lifetime - fadeOut)
        alpha = float(lifetime - age) / float(fadeOut) * 255;
    color.value = (color.value & 0x00FFFFFFu) | uint32_t(uint8_t(alpha)) << 24;
}

void TextLabel::render() {
    if (hidden || delay > 0 || age >= lifetime || !font) return;
    if (shadowed) {
        // The shadow fades along with the text, at about a quarter of its alpha: 255 gives 64, 128
        // gives 32.
        const uint32_t shadowAlpha = uint32_t(color.getA()) * 64 / 255;
        font->drawTextShadowed(this, uint32_t(textFlags), Vector3(0, -4, 0), shadowAlpha << 24, text);
    } else {
        font->drawText(this, uint32_t(textFlags), text);
    }
}

void TextLabel::setText(const std::u16string& newText, double newLifetime, double newDelay) {
    text = newText;
    lifetime = newLifetime;
    delay = newDelay;
    age = 0;
}

// Narrows x only: a width of 200 against a limit of 150 gives 0.75. Text that fits leaves the
// scale alone, and setText does not fit again.
void TextLabel::fitWidth(int32_t maxWidth) {
    if (!font) return;
    float width = 0;
    float height = 0;
    font->getTextSize(width, height, false, nullptr, uint32_t(textFlags), text);
    if (width > float(maxWidth)) {
        scale = {float(maxWidth) / width, 1, 1};
        updateVisuals();
    }
}
