#pragma once
// The wildcard bonus: the launcher's queued items go and the next four throws are wildcards.
#include "game/bonuses/Bonus.h"

class WildcardBonus : public Bonus {
public:
    // Type 10, sprite "bonus:2".
    WildcardBonus();
    ~WildcardBonus() override = default;

    // The bonus's collection, the effect and the sound "stardust"; true (used up).
    bool activate() override;
};
