#pragma once
// What a menu asks of an item it navigates to: the item's navigation points in pointer coordinates. Menu
// items, check boxes and the language flags answer it beside their drawable base.
#include <cstdint>

#include "engine/foundation/maths/VectorMath.h"

class Navigable {
public:
    virtual ~Navigable() = default;

    // The navigation point of that index in pointer coordinates; (-1, -1, -1) after the last one.
    virtual void getNavigationPoint(Vector3& point, int32_t index) = 0;
};
