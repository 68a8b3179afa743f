#pragma once
// The game's main menu: the front end's main menu whose start operation opens the world map.
#include "frontend/menus/ContextMain.h"

class ContextMainGame : public ContextMain {
public:
    // The front end's menu; Start game is disabled while the program has no world map to open.
    ContextMainGame();

    // Called when the player chooses to start: creates the world map and pushes it. The map registers
    // itself with the application object; the menu keeps no pointer.
    void onStart() override;
};
