#pragma once
// The game's main menu: the front end's main menu whose start operation opens the world map.
#include "engine/media/Context.h"

class ContextMainGame : public Context {
public:
    ContextMainGame() = default;

    // Called when the player chooses to start: creates the world map and pushes it. The map registers
    // itself with the application object; the menu keeps no pointer.
    virtual void onStart();
};
