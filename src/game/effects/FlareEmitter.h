#pragma once
// A burst of sparks (frame 0 of the sheet "flare"): each spark shrinks from about the burst's scale to 0.1
// as its life runs down, 128 units per second. A colour of 0 gives every spark a random opaque colour.
#include "game/effects/ParticleEmitter.h"

class FlareEmitter : public ParticleEmitter {
public:
    // Emits every spark at once; a missing sheet is fatal.
    FlareEmitter(float x, float y, float z, int32_t count, float minSpeed, float maxSpeed, float direction,
                 float spread, float scale, UColor colour);
    ~FlareEmitter() override = default;

protected:
    void shapeParticle(Particle& particle) override;
};
