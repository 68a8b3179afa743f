#pragma once
// What a network role needs of its connection: the statistics window its messages count into. The network
// layer's connection implements it.
#include "engine/foundation/replication/NetStats.h"

class NetEndpoint {
public:
    virtual ~NetEndpoint() = default;
    // The statistics window for the present moment of the engine clock.
    virtual NetStats& getCurrentStats() = 0;
};
