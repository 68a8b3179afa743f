/*
 * Turns a position and a target into the device's projection and view. tick derives the shifted
 * eye and look-at points, and render hands them to the device, so a change of position shows only
 * after another tick.
 */
#include "engine/media/Camera.h"

#include <cmath>

#include "engine/foundation/maths/Matrix4.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VirtualSize.h"

ClassInfo& Camera::classInfo = engineClass(EngineClass::Camera);

namespace {

constexpr float kFarPlane = 1048576.0f;

}  // namespace

Camera::Camera() {
    const VirtualSize screen = currentVirtualSize();
    position = {0, 0, -screen.width / 2};
    aspect = screen.aspect;
    tick(0, 0);
}

void Camera::tick(double, double) {
    const VirtualSize screen = currentVirtualSize();
    // k is 1 at the default distance and smaller when closer; the cap keeps the shift from growing
    // as the camera backs away.
    const float k = (target.z - position.z) / (screen.width / 2);
    const float f = k > 1 ? 1 : k;
    const float xoff = screen.texelAlignmentX * (screen.width / screen.viewportWidth) * f;
    const float yoff = screen.texelAlignmentY * (screen.height / screen.viewportHeight) * f;
    // Snapping drops the fraction toward zero.
    auto snap = [this](float v) { return pixelSnap ? std::trunc(v) : v; };
    eye = {snap(position.x) + xoff, snap(position.y) + yoff, position.z};
    lookAt = {snap(target.x) + xoff, snap(target.y) + yoff, target.z};
}

void Camera::render() {
    // A near plane 2 wide at distance 1 sees as far to each side as it looks ahead, which
    // getViewRect relies on: from z = -512 the plane z = 0 spans x from -512 to 512.
    setDeviceTransform(platform::GpuTransform::Projection, matrixPerspectiveLH(2.0f, 2.0f * aspect, 1.0f, kFarPlane));
    const Vector3 up{std::sin(roll), std::cos(roll), 0};
    setDeviceTransform(platform::GpuTransform::View, matrixLookAtLH(eye, lookAt, up));
}

void Camera::lateTick(double, double) {}

ViewRect Camera::getViewRect(float z) const {
    const float d = z - position.z;
    return {position.x - d, position.y + d * aspect, position.x + d, position.y - d * aspect};
}
