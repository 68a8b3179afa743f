#include "frontend/ContextManager.h"

ClassInfo ContextManager::classInfo(u"ContextManager", &QelBase::classInfo, nullptr);
