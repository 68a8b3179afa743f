/*
 * Forwards to the target's remoteHook1; without a target it does nothing, and it carries no
 * arguments.
 */
#include "engine/foundation/replication/RPCRemoteHook1.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"

ClassInfo& RPCRemoteHook1::classInfo = engineClass(EngineClass::RPCRemoteHook1);

void RPCRemoteHook1::execute() {
    if (!target) return;
    target->remoteHook1();
}
