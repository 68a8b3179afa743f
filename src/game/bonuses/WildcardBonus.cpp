/*
 * The shots go to Launcher::wildcardShots, where one left over becomes five.
 */
#include "game/bonuses/WildcardBonus.h"

#include "game/cargo/Launcher.h"

WildcardBonus::WildcardBonus() : Bonus(CargoKind::kWildcardBonus, 2, TextId::BONUSWILDCARD, true) {}

bool WildcardBonus::activate() {
    Bonus::activate();
    replaceQueue(&Launcher::wildcardShots);
    playSound(u"stardust");
    return true;
}
