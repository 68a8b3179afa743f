#pragma once
// The call that appends an object to the target's children.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCAppendChild : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCAppendChild() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The target reference, then the arguments.
    void serialize(Packet& packet) override;
    // Declares the arguments as properties.
    void addProperties(PropertyContainer* container) override;
    // Appends object to the target's children.
    void execute() override;

    QelBase* object = nullptr;
};
