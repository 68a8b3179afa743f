#pragma once
// The language hooks plus the network service: the engine creates it after the console and before the
// language service, and destroys it in its teardown.
#include "language/LanguageHooks.h"

class NetworkHooks : public LanguageHooks {
public:
    void createService(Qel& engine, QelService service) override;
    void destroyService(Qel& engine, QelService service) override;
};
