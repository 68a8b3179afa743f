#include "engine/media/VirtualScreen.h"

VirtualScreen currentVirtualScreen() {
    return VirtualScreen();
}

Vector3 windowToVirtual(const VirtualScreen& s, const Vector3& window) {
    const IntRect& r = s.viewport;
    return {mapRangeClamped(0.0f, s.width, static_cast<float>(r.left), static_cast<float>(r.right), window.x),
            mapRangeClamped(0.0f, s.height, static_cast<float>(r.bottom), static_cast<float>(r.top), window.y),
            window.z};
}

Vector3 virtualToWindow(const VirtualScreen& s, const Vector3& point) {
    const IntRect& r = s.viewport;
    return {mapRangeClamped(static_cast<float>(r.left), static_cast<float>(r.right), 0.0f, s.width, point.x),
            mapRangeClamped(static_cast<float>(r.bottom), static_cast<float>(r.top), 0.0f, s.height, point.y), point.z};
}
