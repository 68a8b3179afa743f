#pragma once
// A button whose click closes the screen on top of the stack: the OK, Back, Cancel and Quit buttons.
#include "frontend/menus/MenuButton.h"

class MenuButtonClose : public MenuButton {
public:
    // Exactly a MenuButton.
    MenuButtonClose(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    ~MenuButtonClose() override = default;

    // The item's click, then the top screen is asked to close (the button's own screen, also after a
    // confirmation, whose box has closed by then).
    void onClick() override;
};
