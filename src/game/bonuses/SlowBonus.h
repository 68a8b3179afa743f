#pragma once
// The slow bonus: the trains crawl at a quarter of their speed for eight seconds from now.
#include "game/bonuses/Bonus.h"

class SlowBonus : public Bonus {
public:
    // Type 18, sprite "bonus:7".
    SlowBonus();
    ~SlowBonus() override = default;

    // The bonus's collection, the effect and the sound "trainSlow"; true (used up).
    bool activate() override;
};
