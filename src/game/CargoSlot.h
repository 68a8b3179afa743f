#pragma once
// One cargo slot of a car: the colour it wants and the item it holds.
#include <cstdint>

#include "engine/media/Renderable.h"
#include "game/CargoStatsSlot.h"

class Car;
class Cargo;

class CargoSlot : public Renderable, public CargoStatsSlot {
public:
    CargoSlot(Car* car, int32_t kind);
    ~CargoSlot() override;

    // True when the slot holds an item of its colour or a wildcard.
    bool isMatched() const;
    // Takes the item (owned from now on) and docks it at once.
    void setItem(Cargo* item);

    int32_t getWantedKind() const override { return wantedKind; }
    const CargoStatsItem* getHeldItem() const override;
    float getHelpMarker() const override { return 0; }
    float getCarDistance() const override { return 0; }
    float getOffsetAlongCar() const override { return position.x; }

    Car* pCar = nullptr;
    bool bHidden = false;
    int32_t wantedKind = 8;
    Cargo* pItem = nullptr;  // owned, a child
};
