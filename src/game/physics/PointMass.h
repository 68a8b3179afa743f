#pragma once
// What the two physics bodies share: a point mass that its owner pushes with a force and steps with its
// time step, braked by damping and friction and limited in speed by each body in its own way. Embedded in
// its owner, not a child in the object tree.
#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class PointMass : public QelBase {
public:
    ~PointMass() override = default;

    Vector3 position;
    Vector3 previousPosition;  // the position before the last move
    Vector3 velocity;
    Vector3 acceleration;  // the last force / mass
    Vector3 force;         // gathered by the owner between steps
    float mass = 1.0f;
    float friction = 0;  // constant deceleration against the motion
    float maxSpeed = 1e6f;

protected:
    PointMass() = default;
    // One step over dt in single precision: acceleration from the force, then damping (velocity-proportional,
    // per second); when moving, friction, the body's limit and the move. Damping and friction stop the body
    // rather than reverse it; a body at rest keeps its previous position.
    void integrate(float dt, float damping);
    // Holds the velocity to the body's limit; speedSquared is the squared speed before friction.
    virtual void limitVelocity(float speedSquared) = 0;
};
