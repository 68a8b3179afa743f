#include "online/NetworkHooks.h"

#include "engine/foundation/core/Qel.h"
#include "online/QelNetwork.h"

void NetworkHooks::createService(Qel& engine, QelService service) {
    if (service != QelService::Network) {
        LanguageHooks::createService(engine, service);
        return;
    }
    engine.pQelNetwork = new QelNetwork(engine.pUserSettings);
}

void NetworkHooks::destroyService(Qel& engine, QelService service) {
    if (service != QelService::Network) {
        LanguageHooks::destroyService(engine, service);
        return;
    }
    delete engine.pQelNetwork;
    engine.pQelNetwork = nullptr;
}
