/*
 * Makes cargo items from type numbers and ties them to slots or releases them.
 */
#include "game/Cargo.h"

#include "engine/foundation/ErrorManager.h"
#include "game/CargoSlot.h"

Cargo::Cargo(int32_t itemType) : bBonus(isBonusType(itemType)), type(itemType) {}

bool Cargo::isBonusType(int32_t type) {
    return (type >= 10 && type <= 13) || (type >= 15 && type <= 18);
}

Cargo* Cargo::createByType(int32_t type) {
    if (type < 0 || type == 8 || type >= kNoType) QEL_FATAL("Cargo::createByType", u"Unknown type.");
    struct Item : Cargo {
        explicit Item(int32_t itemType) : Cargo(itemType) {}
    };
    return new Item(type);
}

void Cargo::attachToSlot(CargoSlot* slot) {
    pSlot = slot;
    // Updated before boundsCentre is read, so the item takes the slot's present centre.
    slot->updateVisuals();
    position = slot->boundsCentre;
    updateVisuals();
    gotoState(kDocked, 0);
}

// Clears only the item's side of the link; the slot's pItem is left to the caller.
void Cargo::detachFromSlot() {
    pSlot = nullptr;
}
