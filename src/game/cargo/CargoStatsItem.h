#pragma once
// An item in a slot as the cargo-type statistics read it; the cargo items implement it.
#include <cstdint>

class CargoStatsItem {
public:
    virtual ~CargoStatsItem() = default;
    // The cargo kind: 0 to 7 colours, 9 the wildcard, the fireball and the bonuses up to 18.
    virtual int32_t getCargoKind() const = 0;
    // Whether the item is a bonus.
    virtual bool isBonusItem() const = 0;
};
