/*
 * Carries a reference to an object and appends that object to the call's target. The base call
 * data precedes the reference in the packet.
 */
#include "engine/foundation/RPCAppendChild.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyPointer.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCAppendChild::classInfo = engineClass(EngineClass::RPCAppendChild);

void RPCAppendChild::serialize(Packet& packet) {
    RPC::serialize(packet);
    // A failed reference marks the packet as bad only when reading; writing lets it pass.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCAppendChild::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCAppendChild::execute() {
    if (!target || !object) return;
    target->appendChild(object);
}
