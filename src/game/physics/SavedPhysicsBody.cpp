/*
 * Steps a body whose speed limits act along x alone, and passes its state through one routine for
 * both saving and loading.
 */
#include "game/physics/SavedPhysicsBody.h"

#include <algorithm>

#include "engine/foundation/serialise/Packet.h"
#include "game/level/SavedGameChecks.h"

void SavedPhysicsBody::tick(double, double dt) {
    integrate(static_cast<float>(dt), damping);
    force = Vector3();
}

void SavedPhysicsBody::limitVelocity(float) {
    // The limits are signed: with minSpeed 2 and maxSpeed 10, an x velocity of -3 becomes 2.
    velocity.x = std::min(std::max(velocity.x, minSpeed), maxSpeed);
}

void SavedPhysicsBody::serialize(Packet& packet) {
    // The order of these lists is the saved layout, so changing it breaks existing saved games.
    for (Vector3* v : {&position, &previousPosition, &velocity, &acceleration, &force}) packet.doRaw3(&v->x);
    for (float* f : {&mass, &friction, &maxSpeed, &minSpeed, &damping}) packet.doRaw32(*f);
    for (const Vector3& v : {position, previousPosition, velocity, acceleration, force})
        savedgame::checkFinite(packet, {v.x, v.y, v.z});
    savedgame::checkFinite(packet, {mass, friction, maxSpeed, minSpeed, damping});
}
