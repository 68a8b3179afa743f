/*
 * The shots are added to Launcher::fireballShots, so unused ones from an earlier bonus still
 * count.
 */
#include "game/bonuses/FireballBonus.h"

#include "game/cargo/Launcher.h"

FireballBonus::FireballBonus() : Bonus(CargoKind::kFireballBonus, 4, TextId::BONUSFIREBALL, true) {}

bool FireballBonus::activate() {
    Bonus::activate();
    replaceQueue(&Launcher::fireballShots);
    playSound(u"fireballSound");
    return true;
}
