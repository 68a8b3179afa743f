/*
 * The level screen holds the end time; without one, only the stop itself is skipped.
 */
#include "game/bonuses/StopBonus.h"

namespace {

constexpr double kSeconds = 5.0;

}  // namespace

StopBonus::StopBonus() : Bonus(CargoKind::kStopBonus, 0, TextId::BONUSSTOP, true) {}

bool StopBonus::activate() {
    Bonus::activate();
    runFor(PlayLevel::BONUS_STOP, kSeconds);
    playSound(u"railSqueak");
    return true;
}
