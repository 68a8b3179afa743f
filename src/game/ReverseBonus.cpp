/*
 * Activation sets an end time on the level clock: at 100 it is 105, and another at 102 makes it
 * 107.
 */
#include "game/ReverseBonus.h"

#include "game/GameController.h"

namespace {

constexpr double kSeconds = 5.0;

}  // namespace

ReverseBonus::ReverseBonus() : Bonus(12, 1, TextId::BONUSREVERSE, false) {}

bool ReverseBonus::activate() {
    Bonus::activate();
    if (GameController* screen = getLevelScreen()) screen->reverseUntil = levelClock() + kSeconds;
    playSound(u"steam");
    return true;
}
