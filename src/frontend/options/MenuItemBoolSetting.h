#pragma once
// An on/off row bound to a flag of the configuration: toggling it applies the settings at once (the mute
// flag mutes or unmutes there and then).
#include <string>

#include "frontend/menus/MenuItemBool.h"

class MenuItemBoolSetting : public MenuItemBool {
public:
    // Exactly a MenuItemBool.
    MenuItemBoolSetting(float x, float y, float z, bool* value, const std::u16string& caption,
                        const std::u16string& hint);
    ~MenuItemBoolSetting() override = default;

    // Only re-applies the settings (keeping the video mode): no clicked flag and no click sound.
    void onClick() override;
};
