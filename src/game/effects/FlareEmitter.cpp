/*
 * Gives the common burst code its flare settings and sizes each spark by its remaining life.
 */
#include "game/effects/FlareEmitter.h"

#include "engine/media/Texture.h"

FlareEmitter::FlareEmitter(float x, float y, float z, int32_t count, float minSpeed, float maxSpeed, float direction,
                           float spread, float scale, UColor colour)
    : ParticleEmitter({128.0f, u"flare", false, true},
                      {x, y, z, count, minSpeed, maxSpeed, direction, spread, scale, colour}) {}

void FlareEmitter::shapeParticle(Particle& particle) {
    // With scale 3, a life of half maxSpeed gives 0.1 + 0.5 * 2.9 = 1.55.
    const float size = 0.1f + (particle.life / maxSpeed) * (scale - 0.1f);
    particle.scale = {size, size, 2};
    particle.pSkin = sheet->skins[0];
}
