#pragma once
// The heart that rises where two trains join with matching colours: it floats up 100 units per second,
// sways with a shrinking swing, shrinks away over two seconds and carries a rotating glow behind it. It
// changes no game state and marks itself dead when its time is up.
#include "engine/media/Renderable.h"

class HeartFlare : public Renderable {
public:
    // Starts at the point with the glow's sprite "flare:0" (fatal when missing); the heart itself has no
    // sprite before its first tick.
    HeartFlare(float x, float y, float z);
    ~HeartFlare() override = default;

    // Advances the heart's life and animation; neither children nor a state machine are ticked.
    void tick(double time, double dt) override;
    // The glow, then the heart over it.
    void render() override;

    Vector3 origin;            // the start point; its y rises while the heart lives
    double progress = 0;       // 0 to 1 over the heart's life
    float animationPhase = 0;  // 0 <= phase < 1, one cycle of the sheet "heart" per second
    Renderable glow;

private:
    void showFrame(float dt);
};
