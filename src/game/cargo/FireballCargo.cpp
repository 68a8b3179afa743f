/*
 * Sets up the fireball and, after the base item's tick, lets a timer decide when sparks are
 * thrown.
 */
#include "game/cargo/FireballCargo.h"

#include "engine/foundation/maths/Random.h"
#include "engine/foundation/maths/UColor.h"

namespace {

constexpr uint32_t kSparkYellow = 0xFFFFFF00u;
constexpr uint32_t kSparkOrange = 0xFFFFA000u;

}  // namespace

FireballCargo::FireballCargo() {
    type = CargoKind::kFireball;
    spinSpeed = -8.0f;
    bSpinAlways = true;
    pLaunchSound = u"fireballLaunch";
    setSkin(u"fireball:0");
}

void FireballCargo::initCollision() {
    CargoItem::initCollision();
    // Set after the base call, so this is the value that stays.
    collisionSensitivity = 0.85f;
}

void FireballCargo::tick(double time, double dt) {
    CargoItem::tick(time, dt);
    if (!sparkleDue(sparkleTimer, sparkleInterval, dt)) return;
    UColor colour;
    // A draw of 32768 gives 0.5, halfway from yellow to orange.
    colour.lerp(kSparkYellow, kSparkOrange, static_cast<float>(sharedRandom.next()) / 65536.0f);
    emitSparkles(2, 40 * scale.x, 80 * scale.x, 3.0f, colour.value);
}
