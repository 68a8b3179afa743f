#pragma once
// An option row that shows its value as a bar of "|" ticks growing from the reading direction's start and
// applies the settings at every click, so a volume change is heard at once.
#include <cstdint>
#include <string>

#include "frontend/options/OptionItem.h"

class OptionSlider : public OptionItem {
public:
    // The row bound to *value, minimum..maximum in steps of 1.
    OptionSlider(float x, float y, float z, int32_t* value, int32_t minimum, int32_t maximum,
                 const std::u16string& caption, const std::u16string& hint);
    ~OptionSlider() override = default;

    // One tick per unit of the value, 7 units apart from 84 units before the centre (mirrored for
    // right-to-left reading); the position given is not used.
    void renderValue(const Vector3& at) override;
    // The item's click, then the settings are applied, keeping the video mode.
    void onClick() override;

    // Where tick i stands in the row's own frame.
    static float tickOffset(int32_t i, bool rightToLeft);
};
