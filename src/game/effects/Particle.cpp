/*
 * Takes a whole particle array as one pool block and returns it with its size.
 */
#include "game/effects/Particle.h"

#include "game/effects/ParticlePool.h"

void* Particle::operator new[](std::size_t size) {
    return ParticlePool::take(size);
}

void Particle::operator delete[](void* block, std::size_t size) noexcept {
    ParticlePool::give(block, size);
}
