#include "game/Cargo.h"

#include "engine/foundation/ErrorManager.h"

Cargo::Cargo(int32_t cargoType) : type(cargoType) {}

Cargo* Cargo::createByType(int32_t cargoType) {
    if (cargoType < 0 || cargoType == 8 || cargoType > 18) QEL_FATAL("Cargo::createByType", u"Unknown type.");
    return new Cargo(cargoType);
}
