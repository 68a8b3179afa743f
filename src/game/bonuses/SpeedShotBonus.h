#pragma once
// The speed-shot bonus: twenty more seconds of fast throws and reloads with the aiming beam.
#include "game/bonuses/Bonus.h"

class SpeedShotBonus : public Bonus {
public:
    // Type 16, sprite "bonus:5".
    SpeedShotBonus();
    ~SpeedShotBonus() override = default;

    // The bonus's collection, the effect and the sound "guitar"; true (used up).
    bool activate() override;
};
