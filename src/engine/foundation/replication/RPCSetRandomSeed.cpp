#include "engine/foundation/replication/RPCSetRandomSeed.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyDWORD.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& RPCSetRandomSeed::classInfo = engineClass(EngineClass::RPCSetRandomSeed);

void RPCSetRandomSeed::serialize(Packet& packet) {
    // The target reference as every call has it; seeding needs no target, so a null one is no damage here.
    packet.doPointer2(target);
    packet.doRaw32(seed);
}

void RPCSetRandomSeed::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyDWORD(u"", 0, &seed));
}

void RPCSetRandomSeed::execute() {
    if (NetRole::current) NetRole::current->random.seed(seed);
}
