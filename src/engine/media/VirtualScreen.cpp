/*
 * Maps points between the window and the virtual screen with one clamped linear mapping per axis,
 * the picture rectangle being one range and the virtual size the other.
 */
#include "engine/media/VirtualScreen.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelGraphics.h"

VirtualScreen currentVirtualScreen() {
    const QelGraphics* graphics = qel ? qel->pQelGraphics : nullptr;
    if (!graphics) return VirtualScreen();
    VirtualScreen screen;
    screen.width = static_cast<float>(graphics->virtualWidth);
    screen.height = static_cast<float>(graphics->virtualHeight);
    screen.viewport = graphics->viewportRect;
    return screen;
}

Vector3 windowToVirtual(const VirtualScreen& s, const Vector3& window) {
    const IntRect& r = s.viewport;
    // The vertical range runs from bottom to top because window y grows downward: in the default
    // 800 x 480 picture, window y 480 becomes 0 and 120 becomes 360.
    return {mapRangeClamped(0.0f, s.width, static_cast<float>(r.left), static_cast<float>(r.right), window.x),
            mapRangeClamped(0.0f, s.height, static_cast<float>(r.bottom), static_cast<float>(r.top), window.y),
            window.z};
}

Vector3 virtualToWindow(const VirtualScreen& s, const Vector3& point) {
    const IntRect& r = s.viewport;
    return {mapRangeClamped(static_cast<float>(r.left), static_cast<float>(r.right), 0.0f, s.width, point.x),
            mapRangeClamped(static_cast<float>(r.bottom), static_cast<float>(r.top), 0.0f, s.height, point.y), point.z};
}
