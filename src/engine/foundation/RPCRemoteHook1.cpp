/*
 * Runs remoteHook1() on the call's target; a null target makes it a no-op.
 */
#include "engine/foundation/RPCRemoteHook1.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCRemoteHook1::classInfo = engineClass(EngineClass::RPCRemoteHook1);

void RPCRemoteHook1::execute() {
    if (!target) return;
    target->remoteHook1();
}
