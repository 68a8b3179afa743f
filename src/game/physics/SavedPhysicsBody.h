#pragma once
// The point mass of a train along its track: no sub-steps, a lower and an upper limit on velocity.x (the
// speed along the track) instead of a speed limit, and a saved-game form.
#include "game/physics/PointMass.h"

class SavedPhysicsBody : public PointMass {
public:
    SavedPhysicsBody() = default;
    ~SavedPhysicsBody() override = default;

    // One step over dt; the force is always cleared.
    void tick(double time, double dt) override;
    // The saved-game form: the five vectors as three raw words each, then mass, friction, maxSpeed,
    // minSpeed and damping as one raw word each; reading fills the same fields.
    virtual void serialize(Packet& packet);

    float minSpeed = -1e6f;
    float damping = 0;  // velocity-proportional braking rate per second

protected:
    // Holds velocity.x between minSpeed and maxSpeed; the other components are not limited.
    void limitVelocity(float speedSquared) override;
};
