#pragma once
// The call that runs the target's first remote hook.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCRemoteHook1 : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCRemoteHook1() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Runs the target's remoteHook1.
    void execute() override;
};
