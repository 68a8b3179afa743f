#pragma once
// The question over the world map whether to start a new game at a world's first level, with YES and NO.
// The world map asks it when a world is picked while the game in progress has a score.
#include <cstdint>

#include "frontend/menus/ContextMenu.h"

class MenuButtonClose;

class ContextRestartConfirm : public ContextMenu {
public:
    // The bear, its bubble, title, question and the two buttons; deleted by the stack when it closes.
    explicit ContextRestartConfirm(int32_t level);

    // The menu's tick; a fresh press on YES restarts the game at the level (the press also closes).
    void tickContents(double time, double dt) override;
    // The screen below (the world map) first, then the children.
    void renderContents() override;

    MenuButtonClose* yesButton = nullptr;  // a child
    int32_t level;
};
