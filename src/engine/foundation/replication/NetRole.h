#pragma once
// The local side of a network game (server or client): it maps object identities to objects, keeps the
// flags that say which kind of remote call is executing here, serialises outgoing calls and holds the
// generator the server can seed on every peer. The engine works without one; the remote-call and
// object-reference code consult NetRole::current.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/foundation/maths/MersenneTwister.h"
#include "engine/foundation/serialise/Packet.h"

class NetEndpoint;
class QelBase;
class RPC;

class NetRole {
public:
    // A role with an empty object map and an outgoing packet of network flags.
    NetRole();
    // Stops being the current role when it is.
    ~NetRole();
    NetRole(const NetRole&) = delete;
    NetRole& operator=(const NetRole&) = delete;

    // The role remote calls and object references use; null while no network game runs.
    static NetRole* current;
    // Makes role (or none) the current one; registered objects are deleted through it while it is set.
    static void setCurrent(NetRole* role);

    // The object registered under uid; fatal "Could not find object ID %d" when there is none.
    QelBase* findObject(int32_t uid) const;
    // The object registered under uid, or null.
    QelBase* lookupObject(int32_t uid) const;
    // The fatal error for an identity that names no object.
    [[noreturn]] static void objectNotFound(int32_t uid);
    // Removes a registered object's identity and sets its objectUID to -1; null does nothing, an object
    // without a valid identity is fatal.
    void unregisterObject(QelBase* object);
    // Frames a call into `outgoing`: the 2-bit kind 3, the call's class, then the call; counts it, also in
    // the connection's current statistics window when the role has a connection.
    void send(RPC& rpc);
    // The network delete of a registered object: sent to the peers when the call says so, then run here.
    void netDelete(QelBase* object);

    // Message kind that frames a remote call.
    static constexpr uint8_t KIND_RPC = 3;

    NetEndpoint* connection = nullptr;  // not owned; null while the role has no endpoint
    bool bIsServer = false;
    bool executingServerRpc = false;
    bool executingClientRpc = false;
    QelBase* rpcTarget = nullptr;  // the target of the engine's own calls (network delete)
    MersenneTwister random;
    int32_t nextObjectUID = 1;
    std::map<int32_t, QelBase*> objects;
    Packet outgoing{Packet::TRANSFER};
    std::array<uint32_t, 4> kindCounts{};  // messages sent per kind
    std::vector<uint32_t> rpcCounts;       // calls sent per class id
};
