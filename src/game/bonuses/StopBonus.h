#pragma once
// The stop bonus: the trains stand still for five seconds from now.
#include "game/bonuses/Bonus.h"

class StopBonus : public Bonus {
public:
    // Type 11, sprite "bonus:0".
    StopBonus();
    ~StopBonus() override = default;

    // The bonus's collection, the effect and the sound "railSqueak"; true (used up).
    bool activate() override;
};
