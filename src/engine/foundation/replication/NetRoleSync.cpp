/*
 * Exposes the current role's identity counter as a property of an engine object, so that the
 * counter travels with the ordinary property stream.
 */
#include "engine/foundation/replication/NetRoleSync.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyInt.h"
#include "engine/foundation/replication/NetRole.h"

ClassInfo& NetRoleSync::classInfo = engineClass(EngineClass::NetRoleSync);

void NetRoleSync::addProperties(PropertyContainer* container) {
    QelBase::addProperties(container);
    // The role is looked up on each call, so the property binds to whichever role is current at
    // that moment.
    int32_t* counter = NetRole::current ? &NetRole::current->nextObjectUID : &noRoleUID;
    container->appendChild(new PropertyInt(u"THEROLE->nextObjectUID", Property::UNSIGNED, counter));
}
