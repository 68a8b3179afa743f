/*
 * Carries a state number and writes it straight into the target, bypassing gotoState. The packet
 * holds the target reference and then the state.
 */
#include "engine/foundation/replication/RPCSetState.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyInt.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/Packet.h"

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
    // stateGoto keeps its old value, and gotoState compares against that, so a request for the
    // state last asked for is still ignored.
    target->state = state;
}
