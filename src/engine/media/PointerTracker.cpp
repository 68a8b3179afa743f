/*
 * Once per frame, finds the object under the pointer and turns the input service's state into
 * events for one receiver. A press moves the receiver to the object found; later events go to that
 * receiver even when the pointer has left it. With no receiver, they go to the tracker itself.
 */
#include "engine/media/PointerTracker.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelInput.h"
#include "engine/media/TouchPoint.h"

namespace {

// Holding Tab picks the second object under the pointer, to reach one hidden behind another.
constexpr int kKeyTab = 0x0F;

// True when the object or any of its ancestors is blocked; false for no object.
bool isBlockedChain(const QelBase* object) {
    for (const QelBase* o = object; o; o = o->parentObject())
        if (o->bBlocked) return true;
    return false;
}

}  // namespace

void PointerTracker::update(QelBase* root) {
    QelInput* input = qel ? qel->pQelInput : nullptr;
    int32_t count = input && (input->keyState[kKeyTab] & 0x80) ? 1 : 0;
    underPointer.set(root ? root->findUnderPointer(count) : nullptr);

    QelBase* receiver = hovered.target;
    // Done before any input is sent, so a blocked or suspended receiver gets just its LEAVE event.
    if (receiver && (receiver->suspended || isBlockedChain(receiver))) setHovered(nullptr);
    if (input) dispatchInputEvents();
}

void PointerTracker::dispatchInputEvents() {
    QelInput& input = *qel->pQelInput;
    TouchPoint* first = input.getTouch(0);
    if (first && first->pressed) {
        pressPos = input.pointerPos;
        QelBase* under = underPointer.target;
        // A press on empty space clears the receiver, as no object counts as unblocked; a press on
        // a blocked object keeps the old one.
        if (under != hovered.target && !isBlockedChain(under)) setHovered(under);
    }
    // The distance must be under 2: moving from (10, 10) to (11, 11) is 1.41 and clicks, to (12,
    // 10) does not.
    if (first && first->released && vec3Distance(pressPos, input.pointerPos) < kClickDistance)
        dispatch(CLICK, this, hovered.target);
    const Vector3& motion = input.pointerMotion;
    if (motion.x != 0.0f || motion.y != 0.0f || motion.z != 0.0f) {
        dispatch(MOVE, this, hovered.target);
        if (first && first->held) dispatch(DRAG, this, hovered.target);
    }
    if (input.getTypedKey() != 0 || input.typedChar != 0) dispatch(KEY, this, hovered.target);
}

void PointerTracker::setHovered(QelBase* object) {
    if (object == hovered.target) return;
    // Sent while hovered still holds the old object; the new one travels as related.
    if (hovered.target) deliver(LEAVE, this, hovered.target, object);
    hovered.set(object);
    if (object) dispatch(ENTER, this, object);
}

void PointerTracker::dispatch(int32_t type, QelBase* source, QelBase* target) {
    deliver(type, source, target ? target : source, nullptr);
}

void PointerTracker::deliver(int32_t type, QelBase* source, QelBase* target, QelBase* related) {
    ObjectEvent event;
    event.type = type;
    event.source = source;
    event.target = target;
    event.router = this;
    event.link = nullptr;
    event.related = related;
    QelBase::dispatchEvent(event);
}
