#pragma once
// The standard push button: it clicks when a press that began on it is released on it (mouse, touch, or
// the tap of a menu's select key); a press dragged off it does nothing. With confirmation texts set it asks
// YES or NO in a message box first and clicks only on YES.
#include <cstdint>
#include <string>

#include "frontend/menus/MenuItem.h"

class MenuButton : public MenuItem {
public:
    // A button at (x, y, z) with the "gui-game-button" frames 256 wide and the caption centred on it.
    MenuButton(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    ~MenuButton() override = default;

    // The item's tick; then press, release and the confirmation's answer.
    void tick(double time, double dt) override;

    std::u16string confirmTitle;
    std::u16string confirmMessage;
    int32_t confirmResult = -1;  // the box's answer: 0 YES, 1 NO; -1 while nothing is pending

private:
    // Claims a fresh press on the button and clicks (or asks) when that press is released on it.
    void trackPress();
    // Pushes the YES/NO box that answers into confirmResult.
    void askForConfirmation();
};
