#pragma once
// The fireball: it never docks but turns every slot it passes that is not correctly filled into a correctly
// filled one, and flies on. It turns all the time and throws yellow to orange sparks.
#include "game/cargo/CargoItem.h"

class FireballCargo : public CargoItem {
public:
    // Type 14, sprite "fireball:0", a steady spin, its own launch sound "fireballLaunch".
    FireballCargo();
    ~FireballCargo() override = default;

    // The item's tick, then in high detail a burst of two sparks every interval, faster when it is larger.
    void tick(double time, double dt) override;
    // The base collision, then 0.85 of the sprite's bounds radius.
    void initCollision() override;

    double sparkleTimer = 0;
    double sparkleInterval = 0.05;
};
