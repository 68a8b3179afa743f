/*
 * Fades an element in and out by rewriting the alpha byte of its colour, after an optional delay
 * in which it neither ages nor is drawn.
 */
#include "frontend/FadeElement.h"

#include <cstdint>

void FadeElement::tick(double time, double dt) {
    QelBase::tick(time, dt);
    if (delay > 0) {
        delay -= dt;
        if (delay > 0) return;
    }
    if (age >= lifetime) {
        if (autoRemove) dead = true;
        return;
    }
    age += dt;
    // Fully opaque between the fades; with fadeIn 0.5 an age of 0.25 gives 127.5, stored as 127.
    float alpha = 255;
    if (fadeIn > 0 && fadeIn > age)
        alpha = lerpClamped(0, 255, float(age / fadeIn));
    else if (fadeOut > 0 && age > lifetime - fadeOut)
        alpha = lerpClamped(0, 255, float((lifetime - age) / fadeOut));
    color.value = (color.value & 0x00FFFFFFu) | uint32_t(uint8_t(alpha)) << 24;
}

void FadeElement::render() {
    if (delay <= 0) Renderable::render();
}
