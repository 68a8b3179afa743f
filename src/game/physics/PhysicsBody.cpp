#include "game/physics/PhysicsBody.h"

#include <cmath>

namespace {

constexpr double kLongestStep = 0.04;

}  // namespace

void PhysicsBody::tick(double time, double dt) {
    if (dt > kLongestStep) {
        // Explicit integration drifts on slow frames: fast items take two half steps instead.
        const double half = dt * 0.5;
        tick(time, half);
        tick(time + half, half);
        return;
    }
    integrate(static_cast<float>(dt), damping);
    if (clearForce) force = Vector3();
}

void PhysicsBody::limitVelocity(float speedSquared) {
    if (speedSquared > maxSpeed * maxSpeed) velocity = velocity * (maxSpeed / std::sqrt(speedSquared));
}
