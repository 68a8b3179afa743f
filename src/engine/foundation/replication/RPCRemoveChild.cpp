/*
 * Carries a parent as the target and a child as the argument, and calls the parent's removeChild
 * when run. The packet holds the target first, then the child.
 */
#include "engine/foundation/replication/RPCRemoveChild.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& RPCRemoveChild::classInfo = engineClass(EngineClass::RPCRemoveChild);

void RPCRemoveChild::serialize(Packet& packet) {
    RPC::serialize(packet);
    // Only reading a null child is an error; writing one passes.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCRemoveChild::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCRemoveChild::execute() {
    // Does nothing unless both ends are present, which also covers local runs that never used a
    // packet.
    if (!target || !object) return;
    target->removeChild(object);
}
