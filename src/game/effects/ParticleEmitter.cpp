/*
 * Runs a burst from birth to removal. The constructor allocates the particles, finds the sheet and
 * emits them all; after that tick moves, shapes and ages the living ones and render draws them.
 * Life starts from the particle's speed, so it sets how long a particle lasts and is also what a
 * subclass can shape it by. A spent particle keeps its array slot until the emitter goes.
 */
#include "game/effects/ParticleEmitter.h"

#include <cmath>
#include <numbers>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/Texture.h"
#include "frontend/app/Global.h"
#include "game/effects/ParticlePool.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float randomFraction() {
    return static_cast<float>(sharedRandom.next()) / 65536.0f;
}

}  // namespace

void* ParticleEmitter::operator new(std::size_t size) {
    return ParticlePool::take(size);
}

void ParticleEmitter::operator delete(void* block, std::size_t size) noexcept {
    ParticlePool::give(block, size);
}

ParticleEmitter::ParticleEmitter(const Style& style, const ParticleBurst& burst)
    : decay(style.decay),
      particles(std::make_unique<Particle[]>(burst.count > 0 ? burst.count : 0)),
      count(burst.count),
      maxSpeed(burst.maxSpeed),
      scale(burst.scale),
      sheet(qel->pResourceManager->find<Texture>(true, style.sheetName)) {
    // With a count of zero or less the array is empty and the loops do nothing, so the first tick
    // marks the emitter dead.
    for (int32_t i = 0; i < count; ++i) emit(particles[i], style, burst);
}

void ParticleEmitter::emit(Particle& particle, const Style& style, const ParticleBurst& burst) {
    // Used for both the angle and the distance from the rim: 0.9 turns by 0.4 of the spread and,
    // in a cone, leaves 0.28 of the life.
    const float u1 = randomFraction();
    const float angle = burst.direction + (u1 - 0.5f) * burst.spread;
    if (style.scaledAtBirth) particle.setScale(burst.scale);
    particle.bSkipVisibility = true;
    particle.color = burst.colour;
    particle.position = {burst.x, burst.y, burst.z};
    particle.rotation.z = randomFraction() * kTwoPi;
    const float speed = burst.minSpeed + randomFraction() * (burst.maxSpeed - burst.minSpeed);
    particle.velocityX = speed * std::cos(angle);
    particle.velocityY = speed * std::sin(angle);
    // With a decay of 128 a full-circle particle of speed 64 lives half a second.
    particle.life = speed;
    if (style.randomColourForZero && burst.colour == 0) particle.color = Global::randomColor();
    // Inside a cone the rim lives a tenth as long as the centre; a full circle has no rim.
    if (burst.spread > 0 && burst.spread < kTwoPi) particle.life *= 1 - 0.9f * std::fabs(2 * u1 - 1);
    particle.initialLife = particle.life;
    particle.updateVisuals();
}

void ParticleEmitter::tick(double, double dt) {
    const float step = static_cast<float>(dt);
    bool anyAlive = false;
    for (int32_t i = 0; i < count; ++i) {
        Particle& particle = particles[i];
        if (particle.life <= 0) continue;
        anyAlive = true;
        particle.position.x += particle.velocityX * step;
        particle.position.y += particle.velocityY * step;
        shapeParticle(particle);
        particle.updateVisuals();
        // Comes after shaping, so the first tick shapes the particle from its full initial life.
        particle.life -= decay * step;
    }
    if (!anyAlive) dead = true;
}

void ParticleEmitter::render() {
    for (int32_t i = 0; i < count; ++i)
        if (particles[i].life > 0) particles[i].render();
}
