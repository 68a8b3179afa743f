/*
 * Activation sets an end time on the level clock: at 30 it is 38, and another at 35 makes it 43.
 */
#include "game/SlowBonus.h"

#include "game/GameController.h"

namespace {

constexpr double kSeconds = 8.0;

}  // namespace

SlowBonus::SlowBonus() : Bonus(18, 7, TextId::BONUSSLOW, true) {}

bool SlowBonus::activate() {
    Bonus::activate();
    if (GameController* screen = getLevelScreen()) screen->slowUntil = levelClock() + kSeconds;
    playSound(u"trainSlow");
    return true;
}
