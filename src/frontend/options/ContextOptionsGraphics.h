#pragma once
// The options page of the graphics: the detail level, and the way to the advanced display options.
#include "frontend/menus/ContextMenu.h"

class MenuButton;

class ContextOptionsGraphics : public ContextMenu {
public:
    // The title, the detail row, the advanced-options button and the BACK button.
    ContextOptionsGraphics();
    ~ContextOptionsGraphics() override = default;

    // The menu's tick; then a click of the advanced-options button pushes that page.
    void tickContents(double time, double dt) override;

    MenuButton* pAdvancedButton = nullptr;  // not owned
};
