#pragma once
// The point mass of a train along its track: the integrator of PhysicsBody without sub-steps, with a lower
// and an upper limit on velocity.x (the speed along the track) instead of a speed limit, and a saved-game
// form. Embedded in its owner, not a child in the object tree.
#include "engine/foundation/QelBase.h"
#include "engine/foundation/VectorMath.h"

class SavedPhysicsBody : public QelBase {
public:
    SavedPhysicsBody() = default;
    ~SavedPhysicsBody() override = default;

    // One step over dt: acceleration from the force, damping, friction, velocity.x held between minSpeed
    // and maxSpeed, then the move; the force is always cleared.
    void tick(double time, double dt) override;
    // The saved-game form: the five vectors as three raw words each, then mass, friction, maxSpeed,
    // minSpeed and damping as one raw word each; reading fills the same fields.
    virtual void serialize(Packet& packet);

    Vector3 position;
    Vector3 previousPosition;  // the position before the last move
    Vector3 velocity;
    Vector3 acceleration;  // the last force / mass
    Vector3 force;         // gathered by the owner between steps
    float mass = 1.0f;
    float friction = 0;  // constant deceleration against the motion
    float maxSpeed = 1e6f;
    float minSpeed = -1e6f;
    float damping = 0;  // velocity-proportional braking rate per second
};
