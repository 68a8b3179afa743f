/*
 * The time adds up, unlike bonuses that go through runFor: with 5 seconds left, collecting another
 * gives 25.
 */
#include "game/bonuses/SpeedShotBonus.h"

#include "game/cargo/Launcher.h"

namespace {

constexpr double kSeconds = 20.0;

}  // namespace

SpeedShotBonus::SpeedShotBonus() : Bonus(CargoKind::kSpeedShotBonus, 5, TextId::BONUSSPEEDSHOT, true) {}

bool SpeedShotBonus::activate() {
    Bonus::activate();
    if (Launcher* l = launcher()) l->speedShotTime += kSeconds;
    playSound(u"guitar");
    return true;
}
