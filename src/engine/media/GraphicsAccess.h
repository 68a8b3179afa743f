#pragma once
// How the drawing classes reach the graphics service and its device, and the device transforms they set.
// The device cannot be asked for a transform, so every transform goes through here and is remembered.
#include "engine/foundation/maths/Matrix4.h"
#include "platform/GpuDevice.h"

class QelGraphics;

// The engine's graphics service; null while no engine or no graphics service exists.
QelGraphics* currentGraphics();
// The graphics service's created device; null while none exists.
platform::GpuDevice* currentDevice();
// Sends the graphics service's render state to the device after a drawing class changed one of its fields.
void applyRenderState();
// Sets one device transform (when a device exists) and remembers it.
void setDeviceTransform(platform::GpuTransform which, const Matrix4& matrix);
// The transform last set through setDeviceTransform; the identity before any was set.
Matrix4 getDeviceTransform(platform::GpuTransform which);
