#pragma once
// One car of a train: its cargo slots, front first, and where it stands on its track.
#include "engine/foundation/GroupNode.h"
#include "game/DepthSortedRenderable.h"

class Car : public DepthSortedRenderable {
public:
    Car();
    // The car's slots.
    int32_t countSlots() const { return slots.countChildren(); }

    GroupNode slots;        // the car's cargo slots, front first
    float trackFront = 0;  // track distance of the car's front
};
