#pragma once
// The call that runs the target's second remote hook.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCRemoteHook2 : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCRemoteHook2() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Runs the target's remoteHook2.
    void execute() override;
};
