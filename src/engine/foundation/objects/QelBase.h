#pragma once
// The base of every object in the engine's object tree: a tree node with a timed state machine,
// event routing, weak-reference bookkeeping and membership in the engine's global object list.
#include <cstdint>

#include "engine/foundation/objects/BasicLink.h"
#include "engine/foundation/objects/ObjectEvent.h"
#include "engine/foundation/objects/ObjectListLink.h"
#include "engine/foundation/objects/ReferrerList.h"
#include "engine/foundation/objects/StateBase.h"

class Packet;
class PropertyContainer;

class QelBase : public BasicLink, public StateBase {
public:
    // Joins the end of the engine's global object list (when an engine exists).
    QelBase();
    // Destroys the children (last first), leaves the global list, clears the links pointing here,
    // then leaves the parent's list. Fatal for an object still registered with a network role.
    ~QelBase() override;

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // A registered object (objectUID > 0) goes through the network delete while a role exists;
    // any other object deletes itself at once.
    void destroy() override;
    // Advances the state machine, then ticks every child, destroying dead children on the way.
    virtual void tick(double time, double dt);
    // Renders every child, destroying dead children on the way.
    virtual void render();
    // The count-th object under the pointer (0 = topmost): children last to first, each subtree in the
    // same order, this object after its children. Decrements count once per match on the way up.
    virtual QelBase* findUnderPointer(int32_t& count);
    // Whether the pointer is over this object; nothing is, at this level.
    virtual bool isUnderPointer();
    // Capture phase, root first: true when an ancestor (or a blocked one) consumed the event.
    virtual bool captureEvent(ObjectEvent& event);
    // Bubble phase, from here up to the root: true when consumed; a blocked object stops it.
    virtual bool bubbleEvent(ObjectEvent& event);
    // The three handlers forward to pListener when set; true when consumed.
    virtual bool onCaptureEvent(ObjectEvent& event);
    virtual bool onEvent(ObjectEvent& event);
    virtual bool onBubbleEvent(ObjectEvent& event);
    // Announced to every object of the global list at each engine-mode step.
    virtual void onQELmodeChange(int32_t oldMode, int32_t newMode);
    // Announced to every object when the input mode changes.
    virtual void onInputModeChange();
    // Lets a resource release data it has not used recently.
    virtual void purgeIfUnused();
    // Announced to every object after the display presentation was restored.
    virtual void onPresentationChange();
    // Moves the object's properties (and, in persistent packets, a marker) and then its child references
    // through the packet. Reading appends the referenced objects as children. A wrong marker marks the
    // packet as damaged.
    virtual void netSerialize(Packet& packet);
    // Moves only the child references: registered children when writing, appended children when reading.
    virtual void netSerializeChildren(Packet& packet);
    // Declares the serialised members: "objectUID" (flags 3), then the "StateBase" group. Subclasses call
    // this first and append their own.
    void addProperties(PropertyContainer* container) override;
    // A new container named after the class and the address, filled by addProperties; the caller deletes it.
    PropertyContainer* createPropertyContainer();
    // The state change a network message carries: at once for delay 0; otherwise a delayed change on the
    // server (or without a role), and on a client only the target state is noted.
    void netGotoState(int32_t newState, double delay);

    // Hooks a network message may invoke.
    virtual void remoteHook1();
    virtual void remoteHook2();
    // Destroys the children one by one, last first, each through its destroy().
    virtual void destroyChildren();
    // Child-list operations, overridable by subclasses.
    virtual void appendChild(BasicLink* node);
    virtual void removeChild(BasicLink* node);

    // The nearest object, from this one up through the parents, of the screen-context kind; fatal when none.
    QelBase* findContext();

    // The parent as an engine object; null at the root or under a plain list head.
    QelBase* parentObject() const;

    // Delivers an event to event.target: parent's captureEvent, then (unless consumed or the target is
    // blocked) the target's onEvent, then (unless consumed) the parent's bubbleEvent.
    static void dispatchEvent(ObjectEvent& event);

    // The network delete of a registered object; null while no network role exists.
    using NetworkDelete = void (*)(QelBase* object);
    static NetworkDelete networkDelete;

    bool visible = true;
    bool bSkipVisibility = false;
    bool bBlocked = false;
    bool bTransient = false;
    int32_t objectUID = -1;
    QelBase* pListener = nullptr;
    ReferrerList referrers;
    ObjectListLink objectListNode{this};

private:
    // Reads object references up to a null one and appends each object as the last child.
    void readChildReferences(Packet& packet);
};
