#pragma once
// The engine at the head of a train set: it smokes from its chimney, rings its bell for points while its
// finished set runs for the tunnel, and explodes when the set behind has run into it.
#include "game/track/Car.h"

class LeadCar : public Car {
public:
    // Type 0, the sprite "car:0", no slots.
    LeadCar();
    ~LeadCar() override = default;

    // The car's tick, then the bell and the smoke.
    void tick(double time, double dt) override;
    // Three explosions along the sprite when a car is in front of it (it has been run into); otherwise silent.
    void onRemoved() override;

    double smokeTimer = 0;
    double smokeInterval = 0.025;
    float chimneyOffset = 4.0f;
    float nextBellDistance = 0;

private:
    void ringBell();
    void smoke(double dt);
};
