/*
 * Advances a point mass by one time step, updating the velocity before the position so that the
 * move already uses the new speed.
 */
#include "game/physics/PointMass.h"

namespace {

float lengthSquared(const Vector3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

}  // namespace

void PointMass::integrate(float dt, float damping) {
    acceleration = force * (1.0f / mass);
    velocity = velocity + acceleration * dt;
    if (damping > 0) {
        // With dt 0.04 and damping 5 the brake is a fifth of the velocity; once dt * damping
        // exceeds 1 the body stops.
        const Vector3 brake = velocity * (dt * damping);
        velocity = lengthSquared(brake) > lengthSquared(velocity) ? Vector3() : velocity - brake;
    }
    const float speedSquared = lengthSquared(velocity);
    if (speedSquared <= 0) return;
    if (friction > 0) {
        const Vector3 brake = vec3Normalize(velocity) * (-dt * friction);
        velocity = lengthSquared(brake) > speedSquared ? Vector3() : velocity + brake;
    }
    limitVelocity(speedSquared);
    previousPosition = position;
    position = position + velocity * dt;
}
