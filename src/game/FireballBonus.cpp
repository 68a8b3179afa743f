#include "game/FireballBonus.h"

#include "game/Launcher.h"

namespace {

constexpr int32_t kShots = 4;

}  // namespace

FireballBonus::FireballBonus() : Bonus(15, 4, TextId::BONUSFIREBALL, true) {}

bool FireballBonus::activate() {
    Bonus::activate();
    if (Launcher* l = launcher()) {
        l->clearQueue();
        l->fireballShots += kShots;
    }
    playSound(u"fireballSound");
    return true;
}
