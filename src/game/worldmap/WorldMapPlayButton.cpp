/*
 * Keeps the button's caption in step with the game every tick, and on a click puts the kept or a
 * new level screen on top of the context stack.
 */
#include "game/worldmap/WorldMapPlayButton.h"

#include "game/app/Game.h"
#include "game/app/GameText.h"
#include "game/level/GameController.h"
#include "game/worldmap/WorldManager.h"

WorldMapPlayButton::WorldMapPlayButton(float x, float y, float z) : MenuButton(x, y, z, u"", u"") {}

void WorldMapPlayButton::tick(double time, double dt) {
    MenuButton::tick(time, dt);
    Game* game = getGame();
    newGame = !game || !game->gameController;
    if (!newGame) caption = gameText(TextId::CONTINUELEVEL);
    else caption = gameText(WorldManager::getCurrentLevel() == 0 ? TextId::PLAY : TextId::PLAYNEXTLEVEL);
}

void WorldMapPlayButton::render() {
    MenuItem::render();
    if (bHovered || bHighlighted) QelBase::render();
}

void WorldMapPlayButton::onClick() {
    MenuButton::onClick();
    Game* game = getGame();
    if (!game || !game->pContextManager) return;
    game->applySettings(-1, -1);
    // The flag is from the last tick: the level screen it saw may have gone since (a level that just ended).
    newGame = !game->gameController;
    // Stored in the game first, so the next tick finds it and the caption turns to CONTINUELEVEL.
    if (newGame) game->gameController = new GameController();
    // Cleared before the push, so a close request left on a kept screen does not carry over into
    // this run.
    game->gameController->closeRequested = false;
    game->pContextManager->push(game->gameController);
    if (newGame) game->gameController->startGame();
    else game->gameController->continueGame();
}
