#include "game/app/Game.h"

#include "game/level/GameController.h"
#include "game/screens/ContextMainGame.h"
#include "game/worldmap/WorldManager.h"

Game::Game() = default;

Game::~Game() {
    // The level screen goes first, while the world map and the profiles it saves into still exist.
    delete gameController;
    gameController = nullptr;
    delete worldManager;
    worldManager = nullptr;
}

void Game::createFirstContexts() {
    pContextManager->push(new ContextMainGame());
}

PlayLevel* Game::getLevelScreen() const {
    return gameController;
}

Game* getGame() {
    return dynamic_cast<Game*>(getGlobal());
}
