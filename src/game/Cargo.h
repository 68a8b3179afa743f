#pragma once
// An item that can sit in a wagon slot or fly: the colour items, the wildcard, the fireball and the bonuses,
// made from their type number. This is the part the wagons and their slots rely on (type, bonus flag, the
// slot it sits in, its docking state); flight, spin, drawing and the bonus effects belong to the items.
#include <array>
#include <cstdint>

#include "engine/media/Renderable.h"
#include "game/CargoStatsItem.h"

class CargoSlot;

class Cargo : public Renderable, public CargoStatsItem {
public:
    static constexpr int32_t kColourKinds = 8;
    static constexpr int32_t kWildcard = 9;
    static constexpr int32_t kFireball = 14;
    static constexpr int32_t kNoType = 19;
    static constexpr int32_t kDocking = 4;
    static constexpr int32_t kDocked = 5;
    // The colour of each colour kind, ARGB.
    static constexpr std::array<uint32_t, kColourKinds> kindColors{0xFFFF1010u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00C000u,
                                                                   0xFF00FFFFu, 0xFF0000FFu, 0xFFFF40FFu, 0xFFFFFFFFu};

    ~Cargo() override = default;

    // A new item of the type (owned by the caller); 8, a negative type or one above 18 is fatal
    // ("Unknown type.").
    static Cargo* createByType(int32_t type);
    // Whether the type is one of the bonuses (10 to 13, 15 to 18).
    static bool isBonusType(int32_t type);
    // Whether an item of the type belongs in a slot wanting the colour kind: its own colour or the wildcard.
    static bool typeMatches(int32_t type, int32_t kind) {
        return (type < kColourKinds && type == kind) || type == kWildcard;
    }

    // Docks the item in the slot at once: the slot's world centre, state 5.
    virtual void attachToSlot(CargoSlot* slot);
    // Leaves the slot (the claw takes it); the item keeps its place.
    virtual void detachFromSlot();
    // Collects the item when a matching item replaces it in its slot; true when it did something.
    virtual bool activate() { return false; }
    // Whether the item belongs in a slot wanting the colour kind.
    bool matches(int32_t kind) const { return typeMatches(type, kind); }

    int32_t getCargoKind() const override { return type; }
    bool isBonusItem() const override { return bBonus; }

    bool bBonus = false;
    CargoSlot* pSlot = nullptr;  // not owned: the slot owns the item
    int32_t type = kNoType;

protected:
    explicit Cargo(int32_t itemType);
};
