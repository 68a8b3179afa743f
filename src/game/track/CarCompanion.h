#pragma once
// What a car draws behind itself, in depth order just before it: its shadow (the car's sprite, offset and
// tinted black at a quarter opacity) and the coupling sprite behind the car.
#include "game/level/DepthSortedRenderable.h"

class CarCompanion : public DepthSortedRenderable {
public:
    // The shadow colour and the coupling sprite "car:4" (fatal when missing).
    CarCompanion();
    ~CarCompanion() override = default;

    // With the detail setting on: the shadow (in high detail), then the coupling unless it is hidden.
    void renderDepthSorted() override;

    Renderable coupling;
};
