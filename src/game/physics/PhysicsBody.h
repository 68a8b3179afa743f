#pragma once
// The point mass of thrown items and the claw: long steps are cut into steps of at most 0.04 s and the
// speed is limited in all directions.
#include "game/physics/PointMass.h"

class PhysicsBody : public PointMass {
public:
    PhysicsBody() = default;
    ~PhysicsBody() override = default;

    // One step over dt (halved, recursively, while above 0.04 s); the force is cleared after each step
    // while clearForce is set.
    void tick(double time, double dt) override;

    float damping = 0;  // velocity-proportional braking rate per second
    bool clearForce = true;

protected:
    // Scales a velocity faster than maxSpeed (before friction) down by maxSpeed / that speed.
    void limitVelocity(float speedSquared) override;
};
