/*
 * Carries a reference to an object and takes that object out of the target's children, without
 * deleting it in this call.
 */
#include "engine/foundation/RPCRemoveChild.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyPointer.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCRemoveChild::classInfo = engineClass(EngineClass::RPCRemoveChild);

void RPCRemoveChild::serialize(Packet& packet) {
    RPC::serialize(packet);
    // When reading, a reference that fails marks the packet as bad; when writing, it does not.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCRemoveChild::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCRemoveChild::execute() {
    if (!target || !object) return;
    target->removeChild(object);
}
