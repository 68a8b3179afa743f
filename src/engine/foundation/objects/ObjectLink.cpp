/*
 * Moves a link between the referrers lists of its targets, and reports to its owner when a set
 * link is cleared. The target's list holds the link itself, so pointing at an object allocates
 * nothing.
 */
#include "engine/foundation/objects/ObjectLink.h"

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ObjectEvent.h"
#include "engine/foundation/objects/QelBase.h"

ObjectLink::ObjectLink(QelBase* linkOwner) : owner(linkOwner) {}

ObjectLink::~ObjectLink() {
    set(nullptr);
}

void ObjectLink::set(QelBase* newTarget) {
    QelBase* oldTarget = target;
    // Leaves the old list first because appendChild takes only a free node, even when the target
    // is unchanged.
    if (oldTarget) oldTarget->referrers.removeChild(this);
    target = newTarget;
    if (newTarget) {
        newTarget->referrers.appendChild(this);
        return;
    }
    // Target is already null here, so the owner's handler sees a cleared link.
    if (!oldTarget || !owner) return;
    ObjectEvent event;
    event.type = ObjectEvent::LINK_CLEARED;
    event.target = owner;
    event.router = qel ? qel->pPointerTracker : nullptr;
    event.link = this;
    QelBase::dispatchEvent(event);
}
