/*
 * Collecting a second one after three seconds leaves eight seconds to run, not thirteen.
 */
#include "game/bonuses/SlowBonus.h"

namespace {

constexpr double kSeconds = 8.0;

}  // namespace

SlowBonus::SlowBonus() : Bonus(CargoKind::kSlowBonus, 7, TextId::BONUSSLOW, true) {}

bool SlowBonus::activate() {
    Bonus::activate();
    runFor(PlayLevel::BONUS_SLOW, kSeconds);
    playSound(u"trainSlow");
    return true;
}
