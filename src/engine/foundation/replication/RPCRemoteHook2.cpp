/*
 * Forwards to the target's remoteHook2; without a target it does nothing, and it carries no
 * arguments.
 */
#include "engine/foundation/replication/RPCRemoteHook2.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"

ClassInfo& RPCRemoteHook2::classInfo = engineClass(EngineClass::RPCRemoteHook2);

void RPCRemoteHook2::execute() {
    if (!target) return;
    target->remoteHook2();
}
