/*
 * Integrates a train's motion along its track and saves its state.
 */
#include "game/SavedPhysicsBody.h"

#include <algorithm>

#include "engine/foundation/Packet.h"
#include "game/BodyMotion.h"

void SavedPhysicsBody::tick(double, double dt) {
    const float step = static_cast<float>(dt);
    acceleration = force * (1.0f / mass);
    velocity = velocity + acceleration * step;
    bodymotion::applyDamping(velocity, step, damping);
    const float speedSquared = bodymotion::lengthSquared(velocity);
    if (speedSquared > 0) {
        bodymotion::applyFriction(velocity, step, friction, speedSquared);
        // With limits 10 and 50, a speed of 3 becomes 10 and 70 becomes 50; y and z are not
        // limited.
        velocity.x = std::min(std::max(velocity.x, minSpeed), maxSpeed);
        previousPosition = position;
        position = position + velocity * step;
    }
    force = Vector3();
}

void SavedPhysicsBody::serialize(Packet& packet) {
    // The order of both lists is the saved format, and doRaw3 relies on x, y and z lying together.
    for (Vector3* v : {&position, &previousPosition, &velocity, &acceleration, &force}) packet.doRaw3(&v->x);
    for (float* f : {&mass, &friction, &maxSpeed, &minSpeed, &damping}) packet.doRaw32(*f);
}
