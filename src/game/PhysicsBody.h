#pragma once
// The point mass of thrown items and the claw: the owner gathers a force, then steps the body with its
// time step; long steps are cut into steps of at most 0.04 s and the speed is limited in all directions.
// Embedded in its owner, not a child in the object tree.
#include "engine/foundation/QelBase.h"
#include "engine/foundation/VectorMath.h"

class PhysicsBody : public QelBase {
public:
    PhysicsBody() = default;
    ~PhysicsBody() override = default;

    // One step over dt (halved, recursively, while above 0.04 s): acceleration from the force, damping,
    // friction, the speed limit, then the move; the force is cleared afterwards while clearForce is set.
    void tick(double time, double dt) override;

    Vector3 position;
    Vector3 previousPosition;  // the position before the last move
    Vector3 velocity;
    Vector3 acceleration;  // the last force / mass
    Vector3 force;         // gathered by the owner between steps
    float mass = 1.0f;
    float friction = 0;  // constant deceleration against the motion
    float maxSpeed = 1e6f;
    float damping = 0;  // velocity-proportional braking rate per second
    bool clearForce = true;
};
