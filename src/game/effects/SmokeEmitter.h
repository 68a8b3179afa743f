#pragma once
// A burst of smoke puffs (the sheet "smoke"): each puff grows from a quarter of the burst's scale to the
// full scale and runs through the sheet's frames as it ages; life runs down 3 units per second.
#include "game/effects/ParticleEmitter.h"

class SmokeEmitter : public ParticleEmitter {
public:
    // Emits every puff at once; a missing sheet is fatal.
    SmokeEmitter(float x, float y, float z, int32_t count, float minSpeed, float maxSpeed, float direction,
                 float spread, float scale, UColor colour);
    ~SmokeEmitter() override = default;

protected:
    void shapeParticle(Particle& particle) override;
};
