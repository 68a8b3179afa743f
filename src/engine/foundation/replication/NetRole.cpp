/*
 * Registers the process-wide current role, looks objects up by identity and frames outgoing calls
 * into a packet. While a role is current, a hook in QelBase routes deletes to netDelete, which
 * wraps them in a call that is sent when required and then run locally. Running that call comes
 * back to unregisterObject, which drops the identity from the map.
 */
#include "engine/foundation/replication/NetRole.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/replication/NetEndpoint.h"
#include "engine/foundation/replication/RPC.h"
#include "engine/foundation/replication/RPCNetDelete.h"
#include "engine/foundation/text/TextUtils.h"

NetRole* NetRole::current = nullptr;

namespace {

// Registered objects are deleted through the current role while one is set.
void deleteThroughCurrentRole(QelBase* object) {
    // No null check is needed here: setCurrent installs this hook only together with a role and
    // removes it when the role is cleared.
    NetRole::current->netDelete(object);
}

}  // namespace

NetRole::NetRole() = default;

NetRole::~NetRole() {
    // Going through setCurrent also removes the delete hook, which would otherwise use a null or
    // destroyed role.
    if (current == this) setCurrent(nullptr);
}

void NetRole::setCurrent(NetRole* role) {
    current = role;
    QelBase::networkDelete = role ? deleteThroughCurrentRole : nullptr;
}

QelBase* NetRole::findObject(int32_t uid) const {
    QelBase* object = lookupObject(uid);
    if (!object) objectNotFound(uid);
    return object;
}

QelBase* NetRole::lookupObject(int32_t uid) const {
    const auto found = objects.find(uid);
    return found == objects.end() ? nullptr : found->second;
}

void NetRole::objectNotFound(int32_t uid) {
    QEL_FATAL("NetRole::findObject", format(u"Could not find object ID %d", uid));
}

void NetRole::unregisterObject(QelBase* object) {
    if (!object) return;
    if (object->objectUID < 1)
        ErrorManager::assertionFailed("NetRole::unregisterObject", u"o->isValidUID()", __FILE__, __LINE__);
    // The identity is the map key, so the entry must go before objectUID is overwritten.
    objects.erase(object->objectUID);
    object->objectUID = -1;
}

void NetRole::send(RPC& rpc) {
    uint8_t kind = KIND_RPC;
    outgoing.doBits(kind, 2);
    ++kindCounts[KIND_RPC];
    if (connection) ++connection->getCurrentStats().kindCounters[KIND_RPC];
    const ClassInfo* record = rpc.getClass();
    outgoing.doClassID(record);
    rpc.serialize(outgoing);
    const int id = record->getId();
    // Negative ids are not counted. The table grows on demand: a first call with id 5 makes it 6
    // entries long.
    if (id >= 0) {
        if (rpcCounts.size() <= static_cast<size_t>(id)) rpcCounts.resize(static_cast<size_t>(id) + 1);
        ++rpcCounts[static_cast<size_t>(id)];
    }
}

void NetRole::netDelete(QelBase* object) {
    RPCNetDelete call;
    call.target = rpcTarget;
    call.object = object;
    // Sending must come first, because the local run deletes the object that the packet has to
    // refer to.
    if (call.executeRemotely()) send(call);
    call.executeLocally();
}
