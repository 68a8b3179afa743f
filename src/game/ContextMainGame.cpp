#include "game/ContextMainGame.h"

#include "game/Game.h"
#include "game/WorldManager.h"

void ContextMainGame::onStart() {
    Game* game = getGame();
    if (!game || !game->pContextManager) return;
    game->pContextManager->push(new WorldManager());
}
