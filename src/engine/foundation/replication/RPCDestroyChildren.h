#pragma once
// The call that destroys the target's children.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCDestroyChildren : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCDestroyChildren() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Destroys the target's children.
    void execute() override;
};
