/*
 * Steps a bound integer by presses near two arrow points and draws the value and its arrows. A
 * press runs through tick: the two distance tests go to pressedValue, the clamped result is
 * written through the pointer, and then the virtual onClick runs, so an override already sees the
 * new value. Drawing uses the same bounds and reading direction, which hides an arrow where its
 * step would be clamped away. Subclasses can replace renderValue and reuse drawValueText and
 * getTextFitScale.
 */
#include "frontend/options/OptionItem.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Context.h"
#include "engine/media/FontQuad.h"
#include "engine/media/QelInput.h"
#include "engine/media/Skin.h"
#include "frontend/menus/ContextMenu.h"
#include "language/Language.h"

namespace {

// The arrows' hit points lie this far in from the frame's ends, their glyphs a little further out.
constexpr float kArrowHitInset = 24;
constexpr float kArrowGlyphInset = 15;
constexpr float kArrowHitRadius = 50;

// Icon glyphs of the game font.
constexpr char16_t kLeftArrow[] = u"\x07";
constexpr char16_t kRightArrow[] = u"\x08";

// Text flags: centred both ways; left arrow left-aligned, right arrow right-aligned, both half a line down.
constexpr uint32_t kCentred = 20;
constexpr uint32_t kLeftGlyphFlags = 18;
constexpr uint32_t kRightGlyphFlags = 24;

constexpr Vector3 kShadowOffset(0, -4, 0);
// The top byte is the opacity: 0x40 of 0xFF is black at about a quarter.
constexpr uint32_t kShadowColour = 0x40000000u;

}  // namespace

OptionItem::OptionItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum, int32_t step,
                       const std::u16string& caption, const std::u16string& hint)
    : MenuItem(x, y, z, caption, hint), value(value), minimum(minimum), maximum(maximum), step(step) {}

bool OptionItem::isRightToLeft() {
    return qel && qel->pLanguage && qel->pLanguage->bRTL == 1;
}

// With value 3, step 1 and bounds 0 to 5, the left arrow gives 2, or 4 for right-to-left reading.
// A press near both arrows cancels out. The clamp runs even when no arrow is near, so a press also
// pulls a stored value from outside the bounds back to the nearest one.
int32_t OptionItem::pressedValue(int32_t value, bool nearLeft, bool nearRight, int32_t step, bool rightToLeft,
                                 int32_t minimum, int32_t maximum) {
    const int32_t leftStep = rightToLeft ? step : -step;
    if (nearLeft) value += leftStep;
    if (nearRight) value -= leftStep;
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

// Squares are compared to spare the root, and the limit itself is outside: an offset of (30, 40)
// gives 2500 and misses, (29, 40) gives 2441 and hits.
bool OptionItem::isNearArrow(const Vector3& pointer, const Vector3& arrow) {
    const Vector3 d = pointer - arrow;
    return d.x * d.x + d.y * d.y + d.z * d.z < kArrowHitRadius * kArrowHitRadius;
}

void OptionItem::visibleArrows(int32_t value, int32_t minimum, int32_t maximum, bool rightToLeft, bool& left,
                               bool& right) {
    const bool belowMaximum = value < maximum;
    const bool aboveMinimum = value > minimum;
    left = rightToLeft ? belowMaximum : aboveMinimum;
    right = rightToLeft ? aboveMinimum : belowMaximum;
}

Vector3 OptionItem::arrowPoint(int32_t side) {
    const float half = pSkin ? pSkin->width / 2 : 0;
    // In the row's own frame a 256 wide skin has its hit points at x -104 and 104.
    return local2world(Vector3(float(side) * (half - kArrowHitInset), 0, 0));
}

void OptionItem::tick(double time, double dt) {
    MenuItem::tick(time, dt);
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // A non-null input also proves qel non-null, which the next line relies on.
    if (bDisabled || !bHovered || !input || !input->isAnyTouchPressed()) return;
    const Context* screen = qel->currentContext;
    const Vector3 pointer = screen ? screen->pointerPosition : Vector3();
    *value = pressedValue(*value, isNearArrow(pointer, arrowPoint(-1)), isNearArrow(pointer, arrowPoint(1)), step,
                          isRightToLeft(), minimum, maximum);
    onClick();
}

void OptionItem::render() {
    MenuItem::render();
    if (hidden || bDisabled || !pFont) return;
    UColor colour = colorNormal;
    QelInput* input = qel ? qel->pQelInput : nullptr;
    // Touch input keeps the normal colour, so the arrows do not depend on a hovering pointer
    // there.
    if (!input || input->inputMode != QelInput::TOUCH) {
        const double amount = hover < 0 ? 0 : hover > 1 ? 1 : hover;
        // The highlight keeps its own red, green and blue while the hover light becomes its alpha:
        // 0.5 gives 127. Clamping first keeps the product within one byte.
        colour = UColor((colorHighlight.value & 0x00FFFFFFu) | uint32_t(amount * 255) << 24);
    }
    bool left = false;
    bool right = false;
    visibleArrows(*value, minimum, maximum, isRightToLeft(), left, right);
    if (left) drawArrow(kLeftArrow, -1, kLeftGlyphFlags, colour);
    if (right) drawArrow(kRightArrow, 1, kRightGlyphFlags, colour);
}

void OptionItem::drawArrow(const std::u16string& glyph, int32_t side, uint32_t flags, UColor colour) {
    const float half = pSkin ? pSkin->width / 2 : 0;
    Renderable arrow;
    arrow.position = Vector3(position.x + float(side) * (half - kArrowGlyphInset), position.y, position.z);
    arrow.rotation = rotation;
    arrow.scale = scale;
    arrow.color = colour;
    arrow.updateVisuals();
    pFont->drawText(&arrow, flags, glyph);
}

void OptionItem::getNavigationPoint(Vector3& point, int32_t index) {
    if (index != 0 && index != 1) {
        point = Vector3(-1, -1, -1);
        return;
    }
    const auto* screen = static_cast<const Context*>(findContext());
    point = ContextMenu::worldToPointer(screen, arrowPoint(index == 0 ? -1 : 1));
}

float OptionItem::getTextFitScale(const std::u16string& text) {
    // Without a font or a frame there is nothing to measure against, so the text keeps its size.
    if (!pFont || !pSkin) return 1.0f;
    float width = 0;
    float height = 0;
    pFont->getTextSize(width, height, false, nullptr, 0, text);
    return shrinkToFit(pSkin->width, pSkin->height, width);
}

void OptionItem::drawValueText(const std::u16string& text, const Vector3& at, float fitScale) {
    if (!pFont) return;
    Renderable label;
    label.position = at;
    label.rotation = rotation;
    label.scale = scale * fitScale;
    label.color = captionColor;
    label.updateVisuals();
    if (bShadow)
        pFont->drawTextShadowed(&label, kCentred, kShadowOffset, kShadowColour, text);
    else
        pFont->drawText(&label, kCentred, text);
}

void OptionItem::renderValue(const Vector3& at) {
    drawValueText(format(u"%d", *value), at, 1.0f);
}
