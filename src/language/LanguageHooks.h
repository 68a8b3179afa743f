#pragma once
// The media hooks plus the language service: the engine builds the text tables as its last service and
// destroys them first.
#include "engine/media/MediaHooks.h"

class LanguageHooks : public MediaHooks {
public:
    void createService(Qel& engine, QelService service) override;
    void destroyService(Qel& engine, QelService service) override;
};
