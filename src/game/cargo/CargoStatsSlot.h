#pragma once
// A cargo slot as the cargo-type statistics read it; the cargo slots implement it and take themselves out
// of the statistics' open-slot list when they are destroyed (CargoTypeStats::removeSlot).
#include <cstdint>

class CargoStatsItem;

class CargoStatsSlot {
public:
    virtual ~CargoStatsSlot() = default;
    // The colour (0 to 7) the slot wants.
    virtual int32_t getWantedKind() const = 0;
    // The item the slot holds; null when empty.
    virtual const CargoStatsItem* getHeldItem() const = 0;
    // The help marker of the track the slot's car runs on, as a track distance.
    virtual float getHelpMarker() const = 0;
    // The middle distance of the slot's car along its track.
    virtual float getCarDistance() const = 0;
    // The slot's offset along its car (its position's x).
    virtual float getOffsetAlongCar() const = 0;
};
