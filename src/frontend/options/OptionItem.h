#pragma once
// A row that steps an integer its creator owns between two bounds with a left and a right arrow and shows
// it as a number. A press near an arrow steps the value (the arrows swap meanings for right-to-left
// reading); every press on the row counts as a click, which the creator polls and clears.
#include <cstdint>
#include <string>

#include "frontend/menus/MenuItem.h"

class OptionItem : public MenuItem {
public:
    // The row bound to *value (which must outlive it), kept within minimum..maximum in steps of step.
    OptionItem(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum, int32_t step,
               const std::u16string& caption, const std::u16string& hint);
    ~OptionItem() override = default;

    // The item's tick; then a press beginning on the hovered, enabled row steps the value by the arrows it
    // lands near, clamps it and clicks.
    void tick(double time, double dt) override;
    // The item; then the arrows that can still step the value, fading in with the hover light.
    void render() override;
    // Index 0 the left arrow, index 1 the right arrow (pointer coordinates); (-1, -1, -1) after them.
    void getNavigationPoint(Vector3& point, int32_t index) override;
    // The value as a number, centred on at.
    void renderValue(const Vector3& at) override;

    // The value after a press: first the left arrow's step when the press is near it, then the right
    // arrow's, then clamped to minimum (first) and maximum. For right-to-left reading the left arrow
    // steps up and the right one down.
    static int32_t pressedValue(int32_t value, bool nearLeft, bool nearRight, int32_t step, bool rightToLeft,
                                int32_t minimum, int32_t maximum);
    // Whether a press lands near an arrow: closer than 50 units.
    static bool isNearArrow(const Vector3& pointer, const Vector3& arrow);
    // Which arrows the row shows for the value: for left-to-right reading the left one above minimum and
    // the right one below maximum, the other way round for right-to-left reading.
    static void visibleArrows(int32_t value, int32_t minimum, int32_t maximum, bool rightToLeft, bool& left,
                              bool& right);

    int32_t* value;  // not owned
    int32_t minimum;
    int32_t maximum;
    int32_t step;

protected:
    // The arrow's hit point in the world: side -1 the left arrow, +1 the right one, 24 units in from the
    // frame's end.
    Vector3 arrowPoint(int32_t side);
    // A value text centred on at in the caption colour, scaled by the item's scale times fitScale, shadowed
    // like the caption.
    void drawValueText(const std::u16string& text, const Vector3& at, float fitScale);
    // The factor that fits the text into the frame (MenuItem's rule for centred captions).
    float getTextFitScale(const std::u16string& text);
    // Whether the current language reads from right to left.
    static bool isRightToLeft();

private:
    void drawArrow(const std::u16string& glyph, int32_t side, uint32_t flags, UColor colour);
};
