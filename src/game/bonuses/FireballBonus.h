#pragma once
// The fireball bonus: the launcher's queued items go and the next four throws are fireballs.
#include "game/bonuses/Bonus.h"

class FireballBonus : public Bonus {
public:
    // Type 15, sprite "bonus:4".
    FireballBonus();
    ~FireballBonus() override = default;

    // The bonus's collection, the effect and the sound "fireballSound"; true (used up).
    bool activate() override;
};
