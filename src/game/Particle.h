#pragma once
// One particle of a burst: a drawable with a velocity and a life that runs down; alive while life > 0.
#include "engine/media/Renderable.h"

class Particle : public Renderable {
public:
    Particle() = default;
    ~Particle() override = default;

    float velocityX = 0;  // units per second
    float velocityY = 0;
    float life = 0;
    float initialLife = 0;
    float growth = 0;  // 0..1, smoke only
};
