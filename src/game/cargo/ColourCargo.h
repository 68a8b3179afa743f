#pragma once
// A colour item: it fills a slot wanting its colour and turns only while it flies and docks.
#include <cstdint>

#include "game/cargo/CargoItem.h"

class ColourCargo : public CargoItem {
public:
    // An item of the colour kind (0 to 7), frame kind of the sheet "cargo".
    explicit ColourCargo(int32_t kind);
    ~ColourCargo() override = default;
};
