/*
 * Takes care of the language service itself and leaves the other services to the media hooks.
 */
#include "language/LanguageHooks.h"

#include "engine/foundation/core/Qel.h"
#include "language/Language.h"

void LanguageHooks::createService(Qel& engine, QelService service) {
    if (service != QelService::Language) {
        MediaHooks::createService(engine, service);
        return;
    }
    engine.pLanguage = new Language();
}

void LanguageHooks::destroyService(Qel& engine, QelService service) {
    if (service != QelService::Language) {
        MediaHooks::destroyService(engine, service);
        return;
    }
    delete engine.pLanguage;
    // Cleared after the delete so that the engine holds no dangling pointer.
    engine.pLanguage = nullptr;
}
