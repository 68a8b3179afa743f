#pragma once
// A remote procedure call: a short-lived message naming a target object and carrying arguments. The
// network role sends it to the peers when executeRemotely says so and runs it here through
// executeLocally; nothing in the program receives calls from peers.
#include <cstdint>

#include "engine/foundation/objects/ClassInfo.h"

class Packet;
class PropertyContainer;
class QelBase;

class RPC {
public:
    // A call with every flag clear and no target.
    RPC() = default;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    virtual ~RPC() = default;
    // The target as an object reference; subclasses then move their arguments. Reading a call that names no
    // target sets the packet's error flag: the call is dropped, never run.
    virtual void serialize(Packet& packet);
    // Declares the arguments as properties; the base has none.
    virtual void addProperties(PropertyContainer* container);
    // Performs the call on this side; the base does nothing.
    virtual void execute();

    // Whether the current role must send this call to its peers. Fatal when a client calls a
    // server-only call outside a server-executed call.
    bool executeRemotely() const;
    // Runs execute() when this side may, with the role's executing flags set to the call's for the time.
    void executeLocally();

    static ClassInfo& classInfo;

    uint8_t bRunsOnServer = 0;
    uint8_t bRunsOnClient = 0;
    uint8_t bClientMayCall = 0;
    QelBase* target = nullptr;
    uint8_t savedServerFlag = 0;
    uint8_t savedClientFlag = 0;

protected:
    // Sets both run flags, as the engine's own calls have them.
    void runEverywhere() { bRunsOnServer = bRunsOnClient = 1; }
};
