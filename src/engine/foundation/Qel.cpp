#include "engine/foundation/Qel.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/Logger.h"
#include "engine/foundation/TimeKeeper.h"

Qel* qel = nullptr;

ClassInfo& Qel::classInfo = engineClass(EngineClass::Qel);

Qel::Qel() {
    qel = this;
}

Qel::~Qel() {
    bShuttingDown = true;
    // The foundation services, in teardown order; the log goes last so that every step can be logged.
    delete pTimeKeeper;
    pTimeKeeper = nullptr;
    delete pErrorManager;
    pErrorManager = nullptr;
    delete pLogger;
    pLogger = nullptr;
    // Objects still alive keep no pointer into the released list head.
    for (BasicLink* node = objectList.firstChild; node; node = node->next) node->parent = nullptr;
    if (qel == this) qel = nullptr;
}
