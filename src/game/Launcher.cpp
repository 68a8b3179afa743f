/*
 * Steps the launcher through the level's launch points and empties its queue on entering idle.
 */
#include "game/Launcher.h"

#include "game/Cargo.h"
#include "game/Chain.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/LevelBase.h"

Launcher::Launcher() : pChain(std::make_unique<Chain>(this)) {
    appendChild(&queue);
    gotoState(STATE_IDLE, 0);
}

void Launcher::nextLaunchPoint() {
    Game* game = getGame();
    LevelBase* level = game && game->gameController ? game->gameController->level : nullptr;
    if (!level || level->launchPoints.empty()) return;
    // The index starts at -1, so the first call picks point 0; three points give 0, 1, 2, 0.
    launchPointIndex = launchPointIndex + 1 < int32_t(level->launchPoints.size()) ? launchPointIndex + 1 : 0;
    position = level->launchPoints[size_t(launchPointIndex)];
    updateVisuals();
}

Launcher::~Launcher() = default;

Cargo* Launcher::getLoadedItem() const {
    // An empty queue gives null here, as the cast passes null through.
    return dynamic_cast<Cargo*>(queue.firstChild);
}

void Launcher::onStateChange() {
    if (state == STATE_IDLE) queue.destroyChildren();
}
