/*
 * Carries a parent as the target and a child as the argument, and attaches one to the other when
 * run. Both references go through the packet, target first.
 */
#include "engine/foundation/replication/RPCAppendChild.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& RPCAppendChild::classInfo = engineClass(EngineClass::RPCAppendChild);

void RPCAppendChild::serialize(Packet& packet) {
    RPC::serialize(packet);
    // A null child may be written, but reading one marks the packet as bad.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCAppendChild::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCAppendChild::execute() {
    // A local run does not pass through the packet check, so both pointers are tested here.
    if (!target || !object) return;
    target->appendChild(object);
}
