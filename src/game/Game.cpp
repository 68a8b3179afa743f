#include "game/Game.h"

#include "game/ContextMainGame.h"
#include "game/GameController.h"
#include "game/WorldManager.h"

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
