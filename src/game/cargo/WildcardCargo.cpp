/*
 * Fixes the wildcard's type, spin and sprite, and ticks it as a plain item before asking the timer
 * for sparks.
 */
#include "game/cargo/WildcardCargo.h"

#include "frontend/app/Global.h"

WildcardCargo::WildcardCargo() {
    type = CargoKind::kWildcard;
    spinSpeed = -8.0f;
    bSpinAlways = true;
    setSkin(u"wildcard:0");
}

void WildcardCargo::tick(double time, double dt) {
    CargoItem::tick(time, dt);
    if (sparkleDue(sparkleTimer, sparkleInterval, dt)) emitSparkles(2, 40, 50, 2.0f, Global::randomColor().value);
}
