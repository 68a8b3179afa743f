/*
 * Carries a state number and a delay to the target's netGotoState. The packet holds the target,
 * the state and then the delay as a 16-bit float.
 */
#include "engine/foundation/replication/RPCGotoState.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyDouble.h"
#include "engine/foundation/objects/PropertyInt.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/Packet.h"

ClassInfo& RPCGotoState::classInfo = engineClass(EngineClass::RPCGotoState);

void RPCGotoState::serialize(Packet& packet) {
    RPC::serialize(packet);
    packet.doInt(state);
    float narrowed = static_cast<float>(delay);
    packet.doFloat16(narrowed);
    // Assigned in both directions: a reader receives its delay here, and a sender's own delay
    // becomes whatever doFloat16 left in narrowed.
    delay = narrowed;
}

void RPCGotoState::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyInt(u"", 0, &state));
    container->appendChild(new PropertyDouble(u"", Property::HALF_FLOAT, &delay));
}

void RPCGotoState::execute() {
    if (!target) return;
    target->netGotoState(state, delay);
}
