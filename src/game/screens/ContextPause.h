#pragma once
// The pause screen over the level: resume, return to the world map with the level kept, and the mute
// switch. The level stands still underneath (only the top screen ticks) but is drawn behind the menu.
#include "frontend/menus/ContextMenu.h"

class MenuButtonClose;

class ContextPause : public ContextMenu {
public:
    // The bear, its bubble, the title and the three items; deleted by the stack when it closes.
    ContextPause();

    // The menu's tick; a click on return-to-map also asks the level screen to close in the same frame.
    void tickContents(double time, double dt) override;
    // The screen below (the level) first, then the menu.
    void renderContents() override;

    MenuButtonClose* returnButton = nullptr;  // a child
};
