/*
 * Decides where a call runs. executeRemotely tells the caller whether to send it, and
 * executeLocally runs it on this side if its flags allow. Both rely on the executing flags of the
 * current role, which executeLocally sets around execute().
 */
#include "engine/foundation/replication/RPC.h"

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& RPC::classInfo = engineClass(EngineClass::RPC);

void RPC::serialize(Packet& packet) {
    // A call that names no target cannot run: the reader drops it by the packet's error flag.
    if (!packet.doPointer2(target) && !packet.isWriting()) packet.setError();
}

void RPC::addProperties(PropertyContainer*) {}

void RPC::execute() {}

bool RPC::executeRemotely() const {
    const NetRole* role = NetRole::current;
    if (!role) return false;
    if (!bClientMayCall && !role->bIsServer && bRunsOnServer && !role->executingServerRpc) {
        const std::u16string targetName = target ? target->getClass()->getName() : u"NULL";
        QEL_FATAL("RPC::executeRemotely",
                  format(u"Can't call '%s::%s' client-side.", targetName, getClass()->getName()));
    }
    // A call made inside one that already runs on clients is not sent again, since the outer
    // call's flag is set while it executes.
    if (role->bIsServer) return bRunsOnClient && !role->executingClientRpc;
    return bClientMayCall && bRunsOnServer && !role->executingServerRpc;
}

void RPC::executeLocally() {
    NetRole* role = NetRole::current;
    // On a client, a call flagged only for the server stops here; without a role nothing runs at
    // all.
    if (!role || !(role->bIsServer ? bRunsOnServer : bRunsOnClient)) return;
    // Saved and put back, so that a nested call restores the outer call's flags instead of
    // clearing them.
    savedServerFlag = role->executingServerRpc;
    savedClientFlag = role->executingClientRpc;
    role->executingServerRpc = bRunsOnServer != 0;
    role->executingClientRpc = bRunsOnClient != 0;
    execute();
    role->executingServerRpc = savedServerFlag != 0;
    role->executingClientRpc = savedClientFlag != 0;
}
