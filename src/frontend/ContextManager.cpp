/*
 * Binds the class record that getClass returns to the engine's entry.
 */
#include "frontend/ContextManager.h"

#include "engine/foundation/EngineClasses.h"

ClassInfo& ContextManager::classInfo = engineClass(EngineClass::ContextManager);
