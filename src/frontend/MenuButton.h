#pragma once
// A menu item with the button frames and a centred caption; a press on it clicks it.
#include "frontend/MenuItem.h"

class MenuButton : public MenuItem {
public:
    // A button at (x, y, z) with the "gui-game-button" frames 256 wide and the caption centred on it.
    MenuButton(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);

    // The item's tick, then a fresh press on the hovered, enabled button clicks it.
    void tick(double time, double dt) override;
};
