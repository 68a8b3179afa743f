#pragma once
// The integration steps the two physics bodies share, in single precision.
#include "engine/foundation/VectorMath.h"

namespace bodymotion {

// |v|^2.
float lengthSquared(const Vector3& v);
// Brakes the velocity by velocity * (dt * damping); stops it instead when that braking would reverse it.
// Nothing while damping is not above 0.
void applyDamping(Vector3& velocity, float dt, float damping);
// Removes dt * friction from the speed (speedSquared, the velocity's squared length, above 0); stops the
// velocity instead when that is more than its speed. Nothing while friction is not above 0.
void applyFriction(Vector3& velocity, float dt, float friction, float speedSquared);

}  // namespace bodymotion
