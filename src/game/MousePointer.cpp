/*
 * Moves the pointer picture to the HUD layer's pointer position and hides it during touch input.
 */
#include "game/MousePointer.h"

#include "engine/foundation/Qel.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"
#include "game/Game.h"
#include "game/GameController.h"

MousePointer::MousePointer() {
    auto* texture = qel->pResourceManager->find<Texture>(true, u"mousePointer");
    // The picture is the second skin; a texture with fewer leaves pSkin as it was.
    if (texture->skins.size() > 1) {
        pSkin = texture->skins[1];
        updateVisuals();
    }
    bSkipVisibility = true;
}

void MousePointer::tick(double, double) {
    Game* game = getGame();
    // Without a level screen the pointer keeps its last position, but hidden is still updated.
    if (game && game->gameController) {
        const Vector3& pointer = game->gameController->hudLayer->pointerPosition;
        position = {pointer.x, pointer.y, 0};
        updateVisuals();
    }
    hidden = qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
}
