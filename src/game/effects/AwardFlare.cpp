/*
 * Drives the flash from the state clock alone, computing roll and size afresh each tick.
 */
#include "game/effects/AwardFlare.h"

#include <cmath>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Skin.h"

AwardFlare::AwardFlare(float x, float y, float z) {
    const Vector3 at{x, y, z};
    // Used as the scale, so nothing shows until the first tick gives it a size.
    const Vector3 none{0, 0, 0};
    setup(qel->pResourceManager->find<Skin>(true, u"flare:0"), &at, nullptr, &none, nullptr);
}

void AwardFlare::tick(double time, double dt) {
    Renderable::tick(time, dt);
    const auto age = float(timeInState);
    if (age >= 1.0f) {
        dead = true;
        return;
    }
    const Vector3 roll{0, 0, 4 * age};
    // Half a sine wave: 0 at age 0, 3 at 0.5, about 2.12 at 0.75.
    const float size = 3 * std::sin(float(M_PI) * age);
    const Vector3 scaled{size, size, 1};
    setup(nullptr, nullptr, &roll, &scaled, nullptr);
}
