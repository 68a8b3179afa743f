/*
 * Activation runs the shared bonus step, then replaces the launcher's queue with fireball shots.
 */
#include "game/FireballBonus.h"

#include "game/Launcher.h"

FireballBonus::FireballBonus() : Bonus(CargoKind::kFireballBonus, 4, TextId::BONUSFIREBALL, true) {}

bool FireballBonus::activate() {
    Bonus::activate();
    replaceQueue(&Launcher::fireballShots);
    playSound(u"fireballSound");
    return true;
}
