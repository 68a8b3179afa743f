/*
 * Draws the value as a row of marks and applies the settings on each click. The stepping comes
 * from the base row, which writes the value before it calls onClick, so the settings applied
 * include the new value.
 */
#include "frontend/options/OptionSlider.h"

#include "engine/media/FontQuad.h"
#include "frontend/app/Global.h"

namespace {

constexpr float kFirstTick = -84;
constexpr float kTickSpacing = 7;
constexpr char16_t kTick[] = u"|";
constexpr uint32_t kCentred = 20;

}  // namespace

OptionSlider::OptionSlider(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                           const std::u16string& caption, const std::u16string& hint)
    : OptionItem(x, y, z, value, minimum, maximum, 1, caption, hint) {}

float OptionSlider::tickOffset(int32_t i, bool rightToLeft) {
    // Tick 0 stands at -84, tick 12 at 0 and tick 23 at 77; right-to-left reading negates these,
    // so the bar grows from the right.
    return (rightToLeft ? -1.0f : 1.0f) * (kFirstTick + kTickSpacing * float(i));
}

void OptionSlider::renderValue(const Vector3&) {
    if (!pFont) return;
    const bool rightToLeft = isRightToLeft();
    // Zero draws nothing, and the count is the value itself, not its distance from minimum.
    for (int32_t i = 0; i < *value; ++i) {
        Renderable mark;
        mark.position = local2world(Vector3(tickOffset(i, rightToLeft), 0, 0));
        mark.rotation = rotation;
        mark.color = captionColor;
        mark.updateVisuals();
        if (bShadow)
            pFont->drawTextShadowed(&mark, kCentred, Vector3(0, -4, 0), 0x40000000u, kTick);
        else
            pFont->drawText(&mark, kCentred, kTick);
    }
}

void OptionSlider::onClick() {
    MenuItem::onClick();
    if (Global* global = getGlobal()) global->applySettings(-1, -1);
}
