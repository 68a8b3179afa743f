#pragma once
// The wildcard: it fills any slot, turns all the time and glitters in random colours.
#include "game/cargo/CargoItem.h"

class WildcardCargo : public CargoItem {
public:
    // Type 9, sprite "wildcard:0", a steady spin; thrown with the launcher's bow sound.
    WildcardCargo();
    ~WildcardCargo() override = default;

    // The item's tick, then in high detail a burst of two sparks of one random colour every interval.
    void tick(double time, double dt) override;

    double sparkleTimer = 0;
    double sparkleInterval = 0.05;
};
