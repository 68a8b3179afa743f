/*
 * Carries a reference to an object, then unregisters and deletes that object on execution.
 */
#include "engine/foundation/RPCNetDelete.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/NetRole.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyPointer.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCNetDelete::classInfo = engineClass(EngineClass::RPCNetDelete);

void RPCNetDelete::serialize(Packet& packet) {
    // The target (the replication object) is not used; the object to delete must name one.
    packet.doPointer2(target);
    // Only a failed object reference raises the error here, and only when reading.
    if (!packet.doPointer2(object) && !packet.isWriting()) packet.setError();
}

void RPCNetDelete::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyPointer(u"", 0, &object, &engineClass(EngineClass::QelBase)));
}

void RPCNetDelete::execute() {
    // Unregistering needs the object still alive, and QelBase's destructor is fatal for a positive
    // objectUID while networkDelete is set.
    if (NetRole::current) NetRole::current->unregisterObject(object);
    delete object;
}
