#pragma once
// Everything the player throws or a slot can hold: the colour items, the wildcard, the fireball, the bonuses.
#include <cstdint>

#include "engine/media/Renderable.h"
#include "game/CargoStatsItem.h"

class Cargo : public Renderable, public CargoStatsItem {
public:
    explicit Cargo(int32_t cargoType);
    // A new item of the type, owned by the caller; a type no item has is fatal.
    static Cargo* createByType(int32_t cargoType);

    int32_t getCargoKind() const override { return type; }
    bool isBonusItem() const override { return (type >= 10 && type <= 13) || type >= 15; }

    int32_t type = 0;
};
