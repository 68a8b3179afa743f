#pragma once
// The call that asks the target for a state change, now or after a delay.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCGotoState : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCGotoState() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The target reference, then the arguments.
    void serialize(Packet& packet) override;
    // Declares the arguments as properties.
    void addProperties(PropertyContainer* container) override;
    // The target's netGotoState(state, delay).
    void execute() override;

    int32_t state = 0;
    double delay = 0.0;  // seconds; carried at half-float precision
};
