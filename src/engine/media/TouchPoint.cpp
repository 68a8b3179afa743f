/*
 * Moves a contact through its states by comparing its down and up frames with the engine's frame
 * counter; pressed lasts a single step, so a contact whose downFrame and upFrame are both 10 is
 * still pressed in frame 10, then released in 11 and dead in 12.
 */
#include "engine/media/TouchPoint.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/VirtualScreen.h"

void TouchPoint::tick(double time, double dt) {
    QelBase::tick(time, dt);
    const Vector3 oldPos = pos;
    pos = windowToVirtual(currentVirtualScreen(), windowPos);
    motion = pos - oldPos;
    // The position is mapped first because entering PRESSED copies pos into startPos.
    stepState(qel ? qel->frameCounter : 0);
}

void TouchPoint::stepState(int64_t frame) {
    switch (state) {
        case NEW:
            if (reached(downFrame, frame)) gotoState(PRESSED, 0.0);
            break;
        case PRESSED:
            gotoState(reached(upFrame, frame) ? RELEASED : HELD, 0.0);
            break;
        case HELD:
            if (!dragged) dragged = vec3Distance(startWindowPos, windowPos) > kDragDistance;
            if (reached(upFrame, frame)) gotoState(RELEASED, 0.0);
            break;
        default:
            // The touch list's walk destroys a dead child as it steps past it.
            dead = true;
            break;
    }
}

void TouchPoint::onStateChange() {
    pressed = released = held = false;
    switch (state) {
        case PRESSED:
            startPos = pos;
            // On a first tick the motion would be the jump from position 0 to the contact.
            motion = Vector3();
            pressed = held = true;
            break;
        case HELD:
            held = true;
            break;
        case RELEASED:
            released = true;
            break;
        default:
            break;
    }
}
