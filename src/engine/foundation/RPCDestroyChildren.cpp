/*
 * Has the call's target destroy its children; a null target makes it a no-op.
 */
#include "engine/foundation/RPCDestroyChildren.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/QelBase.h"

ClassInfo& RPCDestroyChildren::classInfo = engineClass(EngineClass::RPCDestroyChildren);

void RPCDestroyChildren::execute() {
    if (!target) return;
    target->destroyChildren();
}
