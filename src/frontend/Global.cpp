/*
 * Creates and deletes the screen stack and gives the front end its typed view of the application
 * object.
 */
#include "frontend/Global.h"

#include "engine/foundation/ClassInfo.h"
#include "engine/foundation/ErrorManager.h"
#include "engine/foundation/Logger.h"
#include "engine/foundation/ProgramEntry.h"
#include "engine/foundation/Qel.h"
#include "engine/foundation/SystemUtils.h"

Global::~Global() {
    // Deletes the screens while the other members and the base of the application object still
    // exist.
    pContextManager.reset();
}

void Global::initPreLoader() {
    // Finalising again after a restart changes nothing.
    ClassRegistry* m = &ClassRegistry::instance();
    m->finalize();
    // Bad classes are looked for once the registry is finalised and before the screen stack is
    // created.
    QEL_ASSERT("Global::initPreLoader", !m->hasBadClasses());
    pContextManager = std::make_unique<ContextManager>();
}

void Global::saveUserData() {
    logMethod("Global::saveUserData", u"Saving.");
    if (qel) qel->saveSettings();
}

std::u16string Global::getGameName() {
    return std::u16string(kProductTag);
}

std::u16string Global::getDataDirectory() {
    return getProgramFolder();
}

Global* getGlobal() {
    // A null pGame stays null through the cast; any other value must point to a Global.
    return static_cast<Global*>(pGame);
}
