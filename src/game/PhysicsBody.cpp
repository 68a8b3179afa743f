/*
 * Integrates a point mass, advancing the velocity before the position so that the move uses the
 * new speed.
 */
#include "game/PhysicsBody.h"

#include <cmath>

#include "game/BodyMotion.h"

namespace {

constexpr double kLongestStep = 0.04;

}  // namespace

void PhysicsBody::tick(double time, double dt) {
    // A step of 0.1 is cut to 0.05 and then to 0.025, giving four steps.
    if (dt > kLongestStep) {
        // Explicit integration drifts on slow frames: fast items take two half steps instead.
        const double half = dt * 0.5;
        tick(time, half);
        tick(time + half, half);
        return;
    }
    const float step = static_cast<float>(dt);
    acceleration = force * (1.0f / mass);
    velocity = velocity + acceleration * step;
    bodymotion::applyDamping(velocity, step, damping);
    const float speedSquared = bodymotion::lengthSquared(velocity);
    // A resting body has no direction to normalise for friction, and its previousPosition stays
    // unchanged.
    if (speedSquared > 0) {
        bodymotion::applyFriction(velocity, step, friction, speedSquared);
        // Without friction, speed 20 under a limit of 10 is scaled by 0.5.
        if (speedSquared > maxSpeed * maxSpeed) velocity = velocity * (maxSpeed / std::sqrt(speedSquared));
        previousPosition = position;
        position = position + velocity * step;
    }
    if (clearForce) force = Vector3();
}
