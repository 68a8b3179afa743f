/*
 * Start stays disabled unless a world map screen is registered when the menu is built.
 */
#include "game/ContextMainGame.h"

#include "frontend/MenuButton.h"
#include "frontend/ScreenRegistry.h"

ContextMainGame::ContextMainGame() {
    startButton->bDisabled = !ScreenRegistry::has(kScreenWorldMap);
}

void ContextMainGame::onStart() {
    pushScreen(kScreenWorldMap);
}
