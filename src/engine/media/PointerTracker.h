#pragma once
// The pointer event router: keeps one object as the receiver of pointer events (the hovered object), picks
// it when the first touch point is pressed, and sends it click, drag, move and key events; when the
// receiver changes it sends leave and enter events. Events travel through the object tree in three phases:
// capture by the ancestors, the target's onEvent, bubble through the ancestors.
#include <cstdint>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/ObjectLink.h"
#include "engine/foundation/objects/QelBase.h"

class PointerTracker : public QelBase {
public:
    // Pointer event types.
    enum EventType : int32_t { LEAVE = 2, ENTER = 3, CLICK = 4, DRAG = 5, KEY = 6, MOVE = 7 };

    // A press and release closer than this (virtual units) is a click.
    static constexpr float kClickDistance = 2.0f;

    // No hovered object, nothing under the pointer, press position 0.
    PointerTracker() = default;
    ~PointerTracker() override = default;

    // The per-frame step with the frame's root screen, after the screens ticked: finds the object under the
    // pointer, drops a blocked receiver, picks the receiver on a press and sends click, move, drag and key
    // events to it.
    void update(QelBase* root);
    // Makes object the receiver, with a leave event to the old one and an enter event to the new one; null
    // clears it. Nothing happens when it is the receiver already.
    void setHovered(QelBase* object);
    // Delivers one event of the type from source to target (to source itself when target is null).
    void dispatch(int32_t type, QelBase* source, QelBase* target);

    Vector3 pressPos;               // pointer position at the last press of the first touch point
    ObjectLink hovered{this};       // the receiver of pointer events
    ObjectLink underPointer{this};  // the object found under the pointer in the last update

private:
    // Delivers a prepared event record in the three phases.
    void deliver(int32_t type, QelBase* source, QelBase* target, QelBase* related);
    void dispatchInputEvents();
};
