#pragma once
// The short flash an award sends out now and then: it spins and swells to three times its size and back
// within one second, then goes.
#include "engine/media/Renderable.h"

class AwardFlare : public Renderable {
public:
    // The sprite "flare:0" at the point.
    AwardFlare(float x, float y, float z);
    ~AwardFlare() override = default;

    // Ages by the state clock; spin and swell follow the age, and after a second it marks itself dead.
    void tick(double time, double dt) override;
};
