#pragma once
// The colour bomb: it takes the colour of the slot it sits in and, collected, fills every open slot of that
// colour on every track.
#include <cstdint>

#include "game/bonuses/Bonus.h"

class ColourBombBonus : public Bonus {
public:
    // Type 13, sprite "bonus:3".
    ColourBombBonus();
    ~ColourBombBonus() override = default;

    // Docks at once and takes the slot's wanted kind and its colour.
    void attachToSlot(CargoSlot* slot) override;
    // The bonus's collection, then a new item of its kind in every slot of the level's open-slot list that
    // wants that kind and is still open, in the list's order; the sound "boom"; true (used up).
    bool activate() override;

    int32_t bombKind = CargoKind::kRed;
};
