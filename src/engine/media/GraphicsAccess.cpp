/*
 * Gives null-tolerant access to the graphics service and its device, and keeps a copy of each
 * transform that is set. Setting stores the copy first and then forwards it if a device exists, so
 * reading back works without one.
 */
#include "engine/media/GraphicsAccess.h"

#include <array>

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelGraphics.h"

namespace {

std::array<Matrix4, 3> makeIdentities() {
    std::array<Matrix4, 3> all;
    for (Matrix4& m : all) matrixIdentity(m);
    return all;
}

std::array<Matrix4, 3>& rememberedTransforms() {
    // Built on first use, so callers see identities whatever the order of static initialisation.
    static std::array<Matrix4, 3> transforms = makeIdentities();
    return transforms;
}

}  // namespace

QelGraphics* currentGraphics() {
    return qel ? qel->pQelGraphics : nullptr;
}

platform::GpuDevice* currentDevice() {
    QelGraphics* graphics = currentGraphics();
    return graphics ? graphics->dxDevice : nullptr;
}

void applyRenderState() {
    if (platform::GpuDevice* device = currentDevice()) device->setRenderState(currentGraphics()->renderState);
}

void setDeviceTransform(platform::GpuTransform which, const Matrix4& matrix) {
    rememberedTransforms()[static_cast<size_t>(which)] = matrix;
    if (platform::GpuDevice* device = currentDevice()) device->setTransform(which, &matrix.m[0][0]);
}

Matrix4 getDeviceTransform(platform::GpuTransform which) {
    return rememberedTransforms()[static_cast<size_t>(which)];
}
