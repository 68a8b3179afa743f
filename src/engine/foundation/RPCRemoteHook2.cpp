/*
 * Runs remoteHook2() on the call's target; a null target makes it a no-op.
 */
#include "engine/foundation/RPCRemoteHook2.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCRemoteHook2::classInfo = engineClass(EngineClass::RPCRemoteHook2);

void RPCRemoteHook2::execute() {
    if (!target) return;
    target->remoteHook2();
}
