#pragma once
// The reverse bonus: the trains back away for five seconds from now. It alone turns with whatever holds it.
#include "game/bonuses/Bonus.h"

class ReverseBonus : public Bonus {
public:
    // Type 12, sprite "bonus:1".
    ReverseBonus();
    ~ReverseBonus() override = default;

    // The bonus's collection, the effect and the sound "steam"; true (used up).
    bool activate() override;
};
