#pragma once
// One contact with the screen (a finger, or the left mouse button in mouse mode), a child of the input
// service's touch list from the event that starts it until the update after it ends. Each tick maps its
// window position into virtual units and steps its states 0 new, 1 pressed, 2 held, 3 released, raising
// the one-update pressed and released flags.
#include <cstdint>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/QelBase.h"

class TouchPoint : public QelBase {
public:
    enum TouchState : int32_t { NEW = 0, PRESSED = 1, HELD = 2, RELEASED = 3 };

    // All positions 0, no tag, no down or up frame, no flags, claimed by nobody.
    TouchPoint() = default;
    ~TouchPoint() override = default;

    // Once per input update: the base tick, then the new position and motion, then the state step for the
    // engine's current frame; a released point marks itself dead and leaves the list in the same walk.
    void tick(double time, double dt) override;
    // Entering a state clears the three flags first, then raises those of the new state.
    void onStateChange() override;

    // Beyond this distance from the start (window pixels) a held contact counts as dragged.
    static constexpr float kDragDistance = 20.0f;

    Vector3 startWindowPos;
    Vector3 windowPos;
    Vector3 startPos;
    Vector3 pos;
    Vector3 motion;
    QelBase* handledBy = nullptr;
    int32_t usage = 0;
    int32_t tag = -1;  // the contact's id: a finger's small id, 0 the mouse, -1 a simulated tap or ended
    int64_t downFrame = -1;
    int64_t upFrame = -1;
    bool pressed = false;
    bool released = false;
    bool held = false;
    bool dragged = false;

private:
    // True when the frame is set and has been reached.
    static bool reached(int64_t frame, int64_t now) { return frame >= 0 && frame <= now; }
    void stepState(int64_t frame);
};
