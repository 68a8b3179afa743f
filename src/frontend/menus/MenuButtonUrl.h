#pragma once
// A button that leaves the game to open a link: the click hands the link to the application object and
// ends the program run; the link opens after the window has closed and all user data is saved.
#include <string>

#include "frontend/menus/MenuButton.h"

class MenuButtonUrl : public MenuButton {
public:
    // As a MenuButton, with no link yet: the creator fills in url.
    MenuButtonUrl(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    ~MenuButtonUrl() override = default;

    // The item's click, then the link becomes the pending link and the screen stack's quit flag is set.
    void onClick() override;

    std::u16string url;
};
