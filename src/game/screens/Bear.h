#pragma once
// The mascot beside the speech bubbles: a body, a face that blinks at random moments and a hand that waves.
// A child of the screen that shows it.
#include "engine/foundation/objects/QelBase.h"

class Renderable;

class Bear : public QelBase {
public:
    static constexpr int32_t kEyesOpen = 1;
    static constexpr int32_t kEyesShut = 2;

    // Builds the hand, body and face (their frames are required resources) and opens the eyes at once.
    Bear();
    ~Bear() override = default;

    // The state machine and the children, then the hand bends with the screen clock.
    void tick(double time, double dt) override;
    // Shows the face of the new state and schedules the next blink or the end of this one.
    void onStateChange() override;

    Renderable* hand = nullptr;  // first child
    Renderable* face = nullptr;  // third child, over the body
};
