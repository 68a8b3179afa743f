/*
 * Keeps engine objects in a tree whose parents destroy their children and, while an engine exists,
 * in its global object list. Ticking and drawing pass from parent to child. An event is offered to
 * the ancestors from the root down, then to its target, then to the ancestors upward, until a
 * handler returns true. Deletion should go through destroy(), which hands registered objects to
 * the network hook.
 */
#include "engine/foundation/QelBase.h"

#include "engine/foundation/BasicLinkIterator.h"
#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/TextUtils.h"

ClassInfo QelBase::classInfo(u"QelBase", &BasicLink::classInfo, createObject<QelBase>);
// While this is null, destroy() deletes even an object with a positive objectUID directly.
QelBase::NetworkDelete QelBase::networkDelete = nullptr;

namespace {

// The screen-context record, looked up by name since screens live in a layer above this one.
const ClassInfo* contextRecord() {
    // The search runs once and its result is kept, null included, so the Context class must be
    // registered before the first call.
    static const ClassInfo* record = [] {
        for (const ClassInfo* c = ClassRegistry::instance().getHead(); c; c = c->getNext())
            if (c->getName() == u"Context") return c;
        return static_cast<const ClassInfo*>(nullptr);
    }();
    return record;
}

}  // namespace

QelBase::QelBase() {
    if (qel) qel->objectList.appendChild(&objectListNode);
}

QelBase::~QelBase() {
    if (objectUID > 0 && networkDelete)
        QEL_FATAL("QelBase::~QelBase",
                  format(u"Deletion of registered object %d is not allowed (use NETDELETE instead).", objectUID));
    while (lastChild) lastChild->destroy();
    // The parent is null if no engine existed at construction or if the engine was destroyed
    // first.
    if (objectListNode.parent) objectListNode.parent->removeChild(&objectListNode);
    // The members run next: the referrer list clears every link still pointing here (children are gone
    // already), then the node part leaves the parent's list.
}

void QelBase::destroy() {
    if (objectUID > 0 && networkDelete)
        networkDelete(this);
    else
        delete this;
}

void QelBase::tick(double time, double dt) {
    updateState(time, dt);
    for (BasicLinkIterator it(this, BasicLinkIterator::DESTROY_DEAD); !it.isDone(); it.next())
        static_cast<QelBase*>(it.current())->tick(time, dt);
}

void QelBase::render() {
    for (BasicLinkIterator it(this, BasicLinkIterator::DESTROY_DEAD); !it.isDone(); it.next())
        static_cast<QelBase*>(it.current())->render();
}

// count is the number of hits to skip, and the search changes it. Children go last to first,
// before the object itself. With count 1 and two leaf children under the pointer, the last lowers
// it to 0 and returns null; the one before it lowers it to -1 and is returned.
QelBase* QelBase::findUnderPointer(int32_t& count) {
    if (bBlocked) return nullptr;
    QelBase* found = nullptr;
    for (BasicLinkIterator it(this, BasicLinkIterator::BACKWARDS); !it.isDone(); it.next()) {
        found = static_cast<QelBase*>(it.current())->findUnderPointer(count);
        if (found && --count < 0) return found;
    }
    if (isUnderPointer() && --count < 0) return this;
    return found;
}

bool QelBase::isUnderPointer() {
    return false;
}

// The climb to the root comes before any handler, so one blocked object on the path swallows the
// event before a capture handler runs.
bool QelBase::captureEvent(ObjectEvent& event) {
    if (bBlocked) return true;
    if (QelBase* up = parentObject()) {
        if (up->captureEvent(event)) return true;
    }
    return onCaptureEvent(event);
}

// Unlike in capture, a blocked object ends the climb with the event unhandled.
bool QelBase::bubbleEvent(ObjectEvent& event) {
    if (bBlocked) return false;
    if (onBubbleEvent(event)) return true;
    QelBase* up = parentObject();
    return up ? up->bubbleEvent(event) : false;
}

bool QelBase::onCaptureEvent(ObjectEvent& event) {
    return pListener ? pListener->onCaptureEvent(event) : false;
}

bool QelBase::onEvent(ObjectEvent& event) {
    return pListener ? pListener->onEvent(event) : false;
}

bool QelBase::onBubbleEvent(ObjectEvent& event) {
    return pListener ? pListener->onBubbleEvent(event) : false;
}

void QelBase::onQELmodeChange(int32_t, int32_t) {}

void QelBase::onInputModeChange() {}

void QelBase::purgeIfUnused() {}

void QelBase::onPresentationChange() {}

void QelBase::remoteHook1() {}

void QelBase::remoteHook2() {}

void QelBase::destroyChildren() {
    while (lastChild) lastChild->destroy();
}

void QelBase::appendChild(BasicLink* node) {
    BasicLink::appendChild(node);
}

void QelBase::removeChild(BasicLink* node) {
    BasicLink::removeChild(node);
}

QelBase* QelBase::findContext() {
    if (const ClassInfo* context = contextRecord()) {
        for (QelBase* o = this; o; o = o->parentObject())
            if (o->getClass()->isKindOf(*context)) return o;
    }
    QEL_FATAL("QelBase::findContext", u"Could not find any Context object.");
}

QelBase* QelBase::parentObject() const {
    return dynamic_cast<QelBase*>(parent);
}

void QelBase::dispatchEvent(ObjectEvent& event) {
    QelBase* target = event.target;
    QelBase* up = target->parentObject();
    if (up && up->captureEvent(event)) return;
    // A blocked target is skipped, yet its parent still gets the event to bubble.
    if (!target->bBlocked && target->onEvent(event)) return;
    if (up) up->bubbleEvent(event);
}
