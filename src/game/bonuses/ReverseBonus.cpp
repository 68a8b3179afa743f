/*
 * A false roll flag lets applyRoll turn the sprite; a second pick-up restarts the time.
 */
#include "game/bonuses/ReverseBonus.h"

namespace {

constexpr double kSeconds = 5.0;

}  // namespace

ReverseBonus::ReverseBonus() : Bonus(CargoKind::kReverseBonus, 1, TextId::BONUSREVERSE, false) {}

bool ReverseBonus::activate() {
    Bonus::activate();
    runFor(PlayLevel::BONUS_REVERSE, kSeconds);
    playSound(u"steam");
    return true;
}
