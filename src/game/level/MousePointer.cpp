/*
 * Draws the level's pointer where the level screen reports it, moved once per tick; without a
 * level screen it stays at its last position.
 */
#include "game/level/MousePointer.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"
#include "game/app/Game.h"
#include "game/level/PlayLevel.h"

MousePointer::MousePointer() {
    auto* texture = qel->pResourceManager->find<Texture>(true, u"mousePointer");
    if (texture->skins.size() > 1) {
        pSkin = texture->skins[1];
        updateVisuals();
    }
    bSkipVisibility = true;
}

void MousePointer::tick(double, double) {
    Game* game = getGame();
    if (PlayLevel* level = game ? game->getLevelScreen() : nullptr) {
        const Vector3 pointer = level->getHudPointer();
        position = {pointer.x, pointer.y, 0};
        updateVisuals();
    }
    // Worked out anew on every tick, so the sprite comes back once the input mode is no longer
    // touch.
    hidden = qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
}
