#pragma once
// The record passed through captureEvent, onEvent and bubbleEvent.
#include <cstdint>

class QelBase;
class ObjectLink;
class PointerTracker;

struct ObjectEvent {
    enum Type : int32_t { LINK_CLEARED = 0 };

    int32_t type = LINK_CLEARED;
    QelBase* source = nullptr;         // the sender, may be null
    QelBase* target = nullptr;         // the object the event is for
    PointerTracker* router = nullptr;  // the engine's pointer router
    ObjectLink* link = nullptr;        // the cleared link for LINK_CLEARED, else null
    QelBase* related = nullptr;        // a second object some events carry
};
