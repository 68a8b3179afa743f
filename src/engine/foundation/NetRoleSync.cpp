/*
 * Publishes the network role's next object UID as an unsigned property bound to the counter
 * itself, not to a copy.
 */
#include "engine/foundation/NetRoleSync.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/NetRole.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyInt.h"

ClassInfo& NetRoleSync::classInfo = engineClass(EngineClass::NetRoleSync);

void NetRoleSync::addProperties(PropertyContainer* container) {
    QelBase::addProperties(container);
    // With no current role, noRoleUID stands in so the property still has an address.
    int32_t* counter = NetRole::current ? &NetRole::current->nextObjectUID : &noRoleUID;
    container->appendChild(new PropertyInt(u"THEROLE->nextObjectUID", Property::UNSIGNED, counter));
}
