/*
 * Carries a state number and puts it straight into the target. The base call data comes first in
 * the packet, then the state.
 */
#include "engine/foundation/RPCSetState.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/PropertyContainer.h"
#include "engine/foundation/PropertyInt.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCSetState::classInfo = engineClass(EngineClass::RPCSetState);

void RPCSetState::serialize(Packet& packet) {
    RPC::serialize(packet);
    packet.doInt(state);
}

void RPCSetState::addProperties(PropertyContainer* container) {
    container->appendChild(new PropertyInt(u"", 0, &state));
}

void RPCSetState::execute() {
    if (!target) return;
    // A direct assignment: a pending change stays pending and onStateChange does not run.
    target->timeInState = 0.0;
    // Sending the state the target already has still restarts its timeInState from zero.
    target->state = state;
}
