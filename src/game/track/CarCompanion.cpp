/*
 * Draws a car's shadow and then its coupling; hiding the companion hides both, since one early
 * return guards the two draws.
 */
#include "game/track/CarCompanion.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"
#include "game/track/Car.h"

CarCompanion::CarCompanion() {
    color = 0x40000000u;
    coupling.pSkin = qel->pResourceManager->find<Skin>(true, u"car:4");
}

void CarCompanion::renderDepthSorted() {
    if (hidden || !Car::highDetail()) return;
    Renderable::render();
    coupling.render();
}
