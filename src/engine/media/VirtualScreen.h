#pragma once
// The virtual screen that layout, world and pointer coordinates use, and where its picture lies in the
// window, for mapping the pointer between window client pixels and virtual units.
#include "engine/foundation/maths/VectorMath.h"
#include "engine/media/IntRect.h"

struct VirtualScreen {
    float width = 800.0f;  // virtual units
    float height = 480.0f;
    IntRect viewport{0, 0, 480, 800};  // the picture rectangle in client pixels (left, top, bottom, right)
};

// The graphics device's virtual screen and picture rectangle; until a device exists, an 800 x 480 screen
// shown one to one at the window's top-left corner.
VirtualScreen currentVirtualScreen();

// A window client point in virtual units: x grows to the right, y upward from the picture's bottom edge; a
// point outside the picture lands on its nearest edge; z passes unchanged.
Vector3 windowToVirtual(const VirtualScreen& screen, const Vector3& window);
// The inverse: a virtual point in window client pixels, clamped to the picture; z passes unchanged.
Vector3 virtualToWindow(const VirtualScreen& screen, const Vector3& point);
