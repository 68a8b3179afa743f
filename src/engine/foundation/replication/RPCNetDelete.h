#pragma once
// The network delete of a registered object: unregisters it from the role and deletes it.
#include <cstdint>

#include "engine/foundation/replication/RPC.h"

class RPCNetDelete : public RPC {
public:
    // Runs on the server and on clients; clients may not call it.
    RPCNetDelete() { runEverywhere(); }

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The target reference, then the arguments.
    void serialize(Packet& packet) override;
    // Declares the arguments as properties.
    void addProperties(PropertyContainer* container) override;
    // Unregisters object from the current role, then deletes it.
    void execute() override;

    QelBase* object = nullptr;
};
