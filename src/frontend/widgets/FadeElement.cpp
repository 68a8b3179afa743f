#include "frontend/widgets/FadeElement.h"

#include <cstdint>

#include "frontend/widgets/TimedWindow.h"

void FadeElement::tick(double time, double dt) {
    QelBase::tick(time, dt);
    // The age is not clamped: an element keeps ageing past a fade-out that ends before its lifetime.
    if (!advanceTimedWindow(*this, autoRemove, delay, age, lifetime, dt)) return;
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
