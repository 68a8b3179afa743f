/*
 * Forwards to the target's destroyChildren; it has no arguments, so the base class serialises it
 * completely.
 */
#include "engine/foundation/replication/RPCDestroyChildren.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"

ClassInfo& RPCDestroyChildren::classInfo = engineClass(EngineClass::RPCDestroyChildren);

void RPCDestroyChildren::execute() {
    if (!target) return;
    target->destroyChildren();
}
