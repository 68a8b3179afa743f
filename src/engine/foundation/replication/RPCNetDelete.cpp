/*
 * Carries the object to delete and, when run, takes it out of the current role's map before
 * freeing it. NetRole::netDelete builds this call.
 */
#include "engine/foundation/replication/RPCNetDelete.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& RPCNetDelete::classInfo = engineClass(EngineClass::RPCNetDelete);

void RPCNetDelete::serialize(Packet& packet) {
    // The target (the replication object) is not used; the object to delete must name one.
    packet.doPointer2(target);
    // Only a missing object spoils the packet on reading; a null target is accepted.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCNetDelete::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCNetDelete::execute() {
    // Unregistering reads and writes the object, so it must precede the delete; it also keeps the
    // map from holding a dangling pointer.
    if (NetRole::current) NetRole::current->unregisterObject(object);
    delete object;
}
