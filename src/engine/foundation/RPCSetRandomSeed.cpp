#include "engine/foundation/RPCSetRandomSeed.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/NetRole.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyDWORD.h"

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
