/*
 * Joins a tree node with a state machine, event routing and the packet format of an object and its
 * child references. Ticks, rendering and pointer tests run down the child list, while events
 * travel along the parents. Serialising builds a temporary set of properties bound to the members,
 * moves it, then moves child references closed by a null one, which the reading side links in. An
 * objectUID above zero marks an object as registered; destroy uses it, with the network hook, to
 * choose how the object goes, and the destructor holds callers to that choice.
 */
#include "engine/foundation/objects/QelBase.h"

#include <memory>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/BasicLinkIterator.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyInt.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& QelBase::classInfo = engineClass(EngineClass::QelBase);
QelBase::NetworkDelete QelBase::networkDelete = nullptr;

QelBase::QelBase() {
    if (qel) qel->objectList.appendChild(&objectListNode);
}

// The loop over lastChild moves on only because each destroyed child leaves this list; a plain
// delete does that through the child's own node part.
QelBase::~QelBase() {
    if (objectUID > 0 && networkDelete)
        QEL_FATAL("QelBase::~QelBase",
                  format(u"Deletion of registered object %d is not allowed (use NETDELETE instead).", objectUID));
    while (lastChild) lastChild->destroy();
    // An object built while no engine existed never joined the global list, so its node has no
    // parent.
    if (objectListNode.parent) objectListNode.parent->removeChild(&objectListNode);
    // The members run next: the referrer list clears every link still pointing here (children are gone
    // already), then the node part leaves the parent's list.
}

// The condition matches the destructor's check: deleting a registered object directly while the
// hook is set ends in the fatal error.
void QelBase::destroy() {
    if (objectUID > 0 && networkDelete)
        networkDelete(this);
    else
        delete this;
}

void QelBase::tick(double time, double dt) {
    updateState(time, dt);
    // The cast relies on the child list holding engine objects only, although appendChild accepts
    // any BasicLink. The same holds for the other walks over children.
    for (BasicLinkIterator it(this, BasicLinkIterator::DESTROY_DEAD); !it.isDone(); it.next())
        static_cast<QelBase*>(it.current())->tick(time, dt);
}

void QelBase::render() {
    for (BasicLinkIterator it(this, BasicLinkIterator::DESTROY_DEAD); !it.isDone(); it.next())
        static_cast<QelBase*>(it.current())->render();
}

// A match that is not yet the wanted one only lowers count and yields null; a non-null result
// comes back with count below zero, so every caller up the tree passes it on. With count 1 and two
// overlapping leaves, the upper one lowers it to 0, the lower one to -1 and is returned, and the
// parent leaves it at -2.
QelBase* QelBase::findUnderPointer(int32_t& count) {
    // A blocked object hides its whole subtree from the search and uses up no count.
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

bool QelBase::captureEvent(ObjectEvent& event) {
    if (bBlocked) return true;
    // The recursion climbs before any handler runs, so the handlers fire from the root downwards.
    // A blocked object answers before its ancestors are asked at all.
    if (QelBase* up = parentObject()) {
        if (up->captureEvent(event)) return true;
    }
    return onCaptureEvent(event);
}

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
    // The search starts at this object, so a Context finds itself.
    for (QelBase* o = this; o; o = o->parentObject())
        if (o->getClass()->isKindOf(engineClass(EngineClass::Context))) return o;
    QEL_FATAL("QelBase::findContext", u"Could not find any Context object.");
}

QelBase* QelBase::parentObject() const {
    return dynamic_cast<QelBase*>(parent);
}

void QelBase::dispatchEvent(ObjectEvent& event) {
    QelBase* target = event.target;
    QelBase* up = target->parentObject();
    // Capture starts at the parent, so the target's own onCaptureEvent is not called for its
    // event.
    if (up && up->captureEvent(event)) return;
    // A blocked target misses onEvent, but the event still bubbles from its parent.
    if (!target->bBlocked && target->onEvent(event)) return;
    if (up) up->bubbleEvent(event);
}

namespace {

constexpr uint32_t OBJECT_MARKER = 0xFEFDFCFBu;

}  // namespace

void QelBase::netSerialize(Packet& packet) {
    // The properties point at this object's members, so moving the container reads or fills the
    // members directly.
    std::unique_ptr<PropertyContainer> properties(createPropertyContainer());
    properties->serializeValue(packet);
    properties.reset();
    if (packet.isPersistent()) {
        // The packet takes the marker by reference: writing sends the constant, reading replaces
        // the local with what was stored, and the comparison then checks it.
        uint32_t marker = OBJECT_MARKER;
        packet.doRaw32(marker);
        // A wrong marker means the saved data is damaged: the packet says so and the caller drops it.
        if (marker != OBJECT_MARKER) packet.setError();
    }
    // When reading, the packet's bit replaces this local guess, so the children already present do
    // not decide whether references follow.
    uint8_t hasChildren = firstChild ? 1 : 0;
    packet.doBit(hasChildren, 0);
    if (!hasChildren) return;
    if (!packet.isWriting()) return readChildReferences(packet);
    const bool registeredOnly = (packet.getFlags() & Packet::TRANSFER) != 0;
    for (BasicLink* node = firstChild; node; node = node->next) {
        QelBase* child = static_cast<QelBase*>(node);
        // If every child is skipped, the bit is still 1 and the closing null follows at once,
        // which the reader takes as an empty list.
        if (child->bTransient || (registeredOnly && child->objectUID <= 0)) continue;
        packet.doPointer2(child);
    }
    // The null reference ends the reader's loop; without it the reader would run on into the data
    // that follows.
    QelBase* end = nullptr;
    packet.doPointer2(end);
}

void QelBase::netSerializeChildren(Packet& packet) {
    uint8_t hasChildren = firstChild ? 1 : 0;
    packet.doBit(hasChildren, 0);
    if (!hasChildren) return;
    if (!packet.isWriting()) return readChildReferences(packet);
    for (BasicLink* node = firstChild; node; node = node->next) {
        QelBase* child = static_cast<QelBase*>(node);
        // Unlike netSerialize, this tests only registration, so a transient child with an
        // objectUID above zero is sent too.
        if (child->objectUID > 0) packet.doPointer2(child);
    }
    QelBase* end = nullptr;
    packet.doPointer2(end);
}

void QelBase::readChildReferences(Packet& packet) {
    QelBase* child = nullptr;
    while (packet.doPointer2(child)) {
        // An object that would become its own ancestor cannot be linked: the data is damaged.
        bool cycle = false;
        // The walk begins at this object, so a reference to itself is caught as well. If B is a
        // child of A and B's data names A, the chain B, A meets it at the second step.
        for (BasicLink* up = this; up && !cycle; up = up->parent) cycle = up == child;
        if (cycle) {
            packet.setError();
            return;
        }
        // An object already in a list leaves it first, so no list is left pointing at it.
        if (child->parent) child->parent->removeChild(child);
        // A child that was already in this list has just been removed, so it moves to the end and
        // the list takes the order of the packet.
        appendChild(child);
    }
}

void QelBase::addProperties(PropertyContainer* container) {
    // The container moves its children in order, so the order of these appends is the packet
    // layout, and both sides must build it alike.
    container->appendChild(new PropertyInt(u"objectUID", Property::SKIP_TRANSFER | Property::SKIP_RAW, &objectUID));
    PropertyContainer* stateBase = new PropertyContainer(u"StateBase", 0);
    container->appendChild(stateBase);
    StateBase::addProperties(stateBase);
}

PropertyContainer* QelBase::createPropertyContainer() {
    PropertyContainer* container = new PropertyContainer(
        getClass()->getName() + format(u" (%08lx)", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this))), 0);
    addProperties(container);
    return container;
}

void QelBase::netGotoState(int32_t newState, double delay) {
    NetRole* role = NetRole::current;
    if (delay == 0.0) {
        gotoState(newState, 0.0);
    } else if (!role || role->bIsServer) {
        // The flag is down only during gotoState and then returns to its earlier value, so a
        // message being executed carries on as before.
        const bool saved = role && role->executingClientRpc;
        if (role) role->executingClientRpc = false;
        gotoState(newState, delay);
        if (role) role->executingClientRpc = saved;
    } else {
        const bool saved = role->executingServerRpc;
        role->executingServerRpc = false;
        // No timer is started here and the delay goes unused; gotoState is not called on this
        // path.
        stateGoto = newState;
        role->executingServerRpc = saved;
    }
}
