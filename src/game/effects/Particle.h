#pragma once
// One particle of a burst: a drawable with a velocity and a life that runs down; alive while life > 0.
#include <cstddef>

#include "engine/media/Renderable.h"

class Particle : public Renderable {
public:
    Particle() = default;
    ~Particle() override = default;

    // A burst's array of particles lives in a block of the particle pool.
    static void* operator new[](std::size_t size);
    static void operator delete[](void* block, std::size_t size) noexcept;

    float velocityX = 0;  // units per second
    float velocityY = 0;
    float life = 0;
    float initialLife = 0;
    float growth = 0;  // 0..1, smoke only
};
