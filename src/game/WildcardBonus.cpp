/*
 * Collecting it empties the launcher's queue and adds four wildcard shots; with no launcher that
 * step is skipped.
 */
#include "game/WildcardBonus.h"

#include "game/Launcher.h"

namespace {

constexpr int32_t kShots = 4;

}  // namespace

WildcardBonus::WildcardBonus() : Bonus(10, 2, TextId::BONUSWILDCARD, true) {}

bool WildcardBonus::activate() {
    Bonus::activate();
    if (Launcher* l = launcher()) {
        l->clearQueue();
        l->wildcardShots += kShots;
    }
    playSound(u"stardust");
    return true;
}
