#pragma once
// The full-screen transition overlay: an iris of black that closes towards the centre of the screen as
// the amount rises to 1 and opens as it falls. The screen stack keeps it in its overlay layer.
#include "engine/media/Renderable.h"

class ScreenFader : public Renderable {
public:
    ScreenFader() = default;

    // Moves amount towards target at 1 per second of dt, without overshooting.
    void tick(double time, double dt) override;
    // Draws the iris over the whole picture (nothing while amount is 0); the visibility test is skipped.
    void render() override;

    // The iris radius for an amount (clamped to 0..1): the outer radius eased to 0 along a sine curve.
    static float irisRadius(float amount);
    // The radius beyond the corners of the virtual screen where the black starts when the iris is open.
    static float outerRadius();

    float amount = 0;  // 0 open (nothing drawn), 1 closed (black)
    float target = 0;  // writers set it alone to animate, or with amount to jump
};
