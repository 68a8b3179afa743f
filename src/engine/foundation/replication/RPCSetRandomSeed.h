#pragma once
// The call that seeds the current network role's generator on every peer.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCSetRandomSeed : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCSetRandomSeed() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The target reference, then the arguments.
    void serialize(Packet& packet) override;
    // Declares the arguments as properties.
    void addProperties(PropertyContainer* container) override;
    // Seeds the current role's generator.
    void execute() override;

    uint32_t seed = 0;
};
