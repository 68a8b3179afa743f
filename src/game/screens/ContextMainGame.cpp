/*
 * Ties the start button to the registered world map, disabling it when there is none.
 */
#include "game/screens/ContextMainGame.h"

#include "frontend/app/ScreenRegistry.h"
#include "frontend/menus/MenuButton.h"

ContextMainGame::ContextMainGame() {
    startButton->bDisabled = !ScreenRegistry::has(kScreenWorldMap);
}

void ContextMainGame::onStart() {
    pushScreen(kScreenWorldMap);
}
