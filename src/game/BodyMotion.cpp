/*
 * Shared braking steps for the physics bodies; comparing squared lengths spares a square root.
 */
#include "game/BodyMotion.h"

namespace bodymotion {

float lengthSquared(const Vector3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

void applyDamping(Vector3& velocity, float dt, float damping) {
    if (damping <= 0) return;
    // With damping 30 and dt 0.04 the factor is 1.2, above 1, so the velocity becomes zero.
    const Vector3 brake = velocity * (dt * damping);
    velocity = lengthSquared(brake) > lengthSquared(velocity) ? Vector3() : velocity - brake;
}

void applyFriction(Vector3& velocity, float dt, float friction, float speedSquared) {
    if (friction <= 0) return;
    const Vector3 brake = vec3Normalize(velocity) * (-dt * friction);
    velocity = lengthSquared(brake) > speedSquared ? Vector3() : velocity + brake;
}

}  // namespace bodymotion
