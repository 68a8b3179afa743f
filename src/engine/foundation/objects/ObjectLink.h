#pragma once
// A weak reference to an engine object: cleared, with an event to its owner, when the target dies.
#include "engine/foundation/objects/BasicLink.h"

class QelBase;

class ObjectLink : public BasicLink {
public:
    // A clear link held by owner (usually the object that embeds it), which receives the cleared event.
    explicit ObjectLink(QelBase* owner);
    // Clears the link, notifying the owner when it pointed somewhere.
    ~ObjectLink() override;

    // Points the link at newTarget (null clears it). Clearing a set link sends the link-cleared event
    // to the owner; setting the same target again only moves the link to the end of the target's list.
    void set(QelBase* newTarget);

    QelBase* target = nullptr;
    QelBase* owner;
};
