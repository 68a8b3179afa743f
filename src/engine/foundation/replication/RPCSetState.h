#pragma once
// The call that sets the target's state directly, without the state-change hook.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCSetState : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCSetState() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The target reference, then the arguments.
    void serialize(Packet& packet) override;
    // Declares the arguments as properties.
    void addProperties(PropertyContainer* container) override;
    // Restarts the target's time in state at 0 in this state.
    void execute() override;

    int32_t state = 0;
};
