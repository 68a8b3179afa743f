/*
 * Moves the pointer sprite to the current context's pointer position each tick and sets its
 * visibility from the input mode and the release flag.
 */
#include "frontend/app/MenuPointer.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Context.h"
#include "engine/media/QelInput.h"
#include "engine/media/Texture.h"

MenuPointer::MenuPointer() {
    pTexture = qel->pResourceManager->find<Texture>(true, u"mousePointer");
    if (!pTexture->skins.empty()) pSkin = pTexture->skins[0];
    updateVisuals();
}

void MenuPointer::tick(double, double) {
    const Vector3 pointer = qel->currentContext ? qel->currentContext->pointerPosition : Vector3();
    position = {pointer.x, pointer.y, 0};
    updateVisuals();
    const bool touch = qel->pQelInput && qel->pQelInput->inputMode == QelInput::TOUCH;
    if (qel->bRelease) {
        // Both branches rewrite only the alpha byte, so the red, green and blue already in color
        // survive; 0x40 is 64 of 255, about a quarter opaque.
        color.value = color.value | 0xFF000000u;
        hidden = touch;
    } else {
        // A developer still sees where the touches land.
        hidden = false;
        color.value = (color.value & 0x00FFFFFFu) | (touch ? 0x40000000u : 0xFF000000u);
    }
}
