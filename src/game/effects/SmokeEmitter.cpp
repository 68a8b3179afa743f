/*
 * Starts a burst on the "smoke" sheet and works out each puff's size and frame from its remaining
 * life.
 */
#include "game/effects/SmokeEmitter.h"

#include "engine/media/Texture.h"

SmokeEmitter::SmokeEmitter(float x, float y, float z, int32_t count, float minSpeed, float maxSpeed, float direction,
                           float spread, float scale, UColor colour)
    : ParticleEmitter({3.0f, u"smoke", true, false},
                      {x, y, z, count, minSpeed, maxSpeed, direction, spread, scale, colour}) {}

void SmokeEmitter::shapeParticle(Particle& particle) {
    // With initialLife 3, growth is 1 - 3/4 = 0.25 at full life and 1 at life 0.
    particle.growth = 1 - particle.life / (particle.initialLife + 1);
    const float size = (0.25f + 0.75f * particle.growth) * scale;
    particle.scale = {size, size, 1};
    // The puff runs through the sheet's frames as it ages.
    const float frame =
        (maxSpeed - particle.life) * static_cast<float>(static_cast<int32_t>(sheet->skins.size()) - 1) / maxSpeed;
    // The cast cuts toward zero, so a frame between -1 and 0 gives frame 0; outside the range the
    // puff keeps its skin.
    if (frame > -1 && frame < static_cast<float>(sheet->skins.size()))
        particle.pSkin = sheet->skins[static_cast<size_t>(static_cast<int32_t>(frame))];
}
