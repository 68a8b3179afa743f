#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/replication/NetRoleSync.h"
#include "engine/foundation/replication/RPCAppendChild.h"
#include "engine/foundation/replication/RPCDestroyChildren.h"
#include "engine/foundation/replication/RPCGotoState.h"
#include "engine/foundation/replication/RPCNetDelete.h"
#include "engine/foundation/replication/RPCRemoteHook1.h"
#include "engine/foundation/replication/RPCRemoteHook2.h"
#include "engine/foundation/replication/RPCRemoveChild.h"
#include "engine/foundation/replication/RPCSetRandomSeed.h"
#include "engine/foundation/replication/RPCSetState.h"
#include "engine/foundation/serialise/Packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A target that records what the calls did to it.
struct Target : public QelBase {
    int hook1 = 0, hook2 = 0, stateChanges = 0;
    void remoteHook1() override { ++hook1; }
    void remoteHook2() override { ++hook2; }
    void onStateChange() override { ++stateChanges; }
};

// A call that records the role's executing flags while it runs.
struct Probe : public RPC {
    int runs = 0;
    bool sawServer = false, sawClient = false;
    void execute() override {
        ++runs;
        sawServer = NetRole::current->executingServerRpc;
        sawClient = NetRole::current->executingClientRpc;
    }
};

// A role made current for one test, on the server or client side.
struct Side {
    explicit Side(bool server) {
        role.bIsServer = server;
        NetRole::setCurrent(&role);
    }
    ~Side() { NetRole::setCurrent(nullptr); }
    NetRole role;
};

Bytes sent(NetRole& role) {
    role.outgoing.rewindToRead();
    return Bytes(role.outgoing.getData(), role.outgoing.getData() + role.outgoing.getSize());
}

}  // namespace

TEST(RPC, RemoteExecutionRules) {
    const struct {
        bool server;
        uint8_t onServer, onClient, clientMayCall;
        bool executingServer, executingClient;
        bool remote;
    } cases[] = {
        // The server forwards client-side calls unless a client-side call is executing.
        {true, 1, 1, 0, false, false, true},
        {true, 0, 1, 0, false, false, true},
        {true, 1, 0, 0, false, false, false},
        {true, 1, 1, 0, false, true, false},
        {true, 1, 1, 0, true, false, true},
        // A client forwards client-callable server calls unless a server-side call is executing.
        {false, 1, 0, 1, false, false, true},
        {false, 1, 1, 1, false, false, true},
        {false, 1, 0, 1, true, false, false},
        {false, 0, 1, 1, false, false, false},
        {false, 0, 1, 0, false, false, false},
        // Inside a server-executed call a client may run a server-only call without forwarding it.
        {false, 1, 1, 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Side side(c.server);
        side.role.executingServerRpc = c.executingServer;
        side.role.executingClientRpc = c.executingClient;
        RPC call;
        call.bRunsOnServer = c.onServer;
        call.bRunsOnClient = c.onClient;
        call.bClientMayCall = c.clientMayCall;
        EXPECT_EQ(call.executeRemotely(), c.remote);
    }
    RPC none;
    none.bRunsOnClient = 1;
    EXPECT_FALSE(none.executeRemotely()) << "without a role nothing goes anywhere";

    std::string output;
    EXPECT_EQ(filetest::runFatal(
                  [] {
                      Side client(false);
                      Target target;
                      RPCSetState call;  // runs on the server, not client-callable
                      call.target = &target;
                      call.executeRemotely();
                  },
                  output),
              255);
    EXPECT_NE(output.find("Can't call 'QelBase::_21ae2a05' client-side."), std::string::npos) << output;
}

TEST(RPC, LocalExecutionSetsTheRolesFlagsForTheCall) {
    const struct {
        bool server;
        uint8_t onServer, onClient;
        bool runs;
    } cases[] = {
        {true, 1, 0, true},   {true, 0, 1, false}, {true, 1, 1, true},
        {false, 1, 0, false}, {false, 0, 1, true}, {false, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Side side(c.server);
        side.role.executingServerRpc = true;  // an outer call's flags come back afterwards
        side.role.executingClientRpc = false;
        Probe call;
        call.bRunsOnServer = c.onServer;
        call.bRunsOnClient = c.onClient;
        call.executeLocally();
        EXPECT_EQ(call.runs, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(call.sawServer, c.onServer != 0);
            EXPECT_EQ(call.sawClient, c.onClient != 0);
        }
        EXPECT_TRUE(side.role.executingServerRpc);
        EXPECT_FALSE(side.role.executingClientRpc);
    }
    Probe noRole;
    noRole.bRunsOnServer = noRole.bRunsOnClient = 1;
    noRole.executeLocally();
    EXPECT_EQ(noRole.runs, 0);
}

TEST(RPC, MessagesTravelAsTargetThenArgumentsAndActOnTheTarget) {
    ClassRegistry::instance().finalize();
    Side server(true);
    Target target, child;
    target.objectUID = 2;
    child.objectUID = 3;
    server.role.objects = {{2, &target}, {3, &child}};

    RPCAppendChild append;
    append.target = &target;
    append.object = &child;
    RPCSetState setState;
    setState.target = &target;
    setState.state = -5;
    RPCRemoteHook1 hook1;
    hook1.target = &target;
    server.role.send(append);
    server.role.send(setState);
    server.role.send(hook1);
    // Each call: 2 bits of kind 3, its class id, the target, the arguments. The kinds share the bit byte
    // reserved where the first was written.
    EXPECT_EQ(sent(server.role), (Bytes{0x3F, 38, 0x02, 0x03, 40, 0x02, 0x45, 43, 0x02}));
    EXPECT_EQ(server.role.kindCounts[NetRole::KIND_RPC], 3u);
    EXPECT_EQ(server.role.rpcCounts.at(40), 1u);

    // A receiving side reads the same sequence and gets equal calls.
    Packet& in = server.role.outgoing;
    uint8_t kind = 0;
    const ClassInfo* record = nullptr;
    in.doBits(kind, 2);
    in.doClassID(record);
    ASSERT_EQ(record, &RPCAppendChild::classInfo);
    std::unique_ptr<RPCAppendChild> copy(static_cast<RPCAppendChild*>(record->getFactory()()));
    copy->serialize(in);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(copy->target, &target);
    EXPECT_EQ(copy->object, &child);

    append.executeLocally();
    EXPECT_EQ(target.firstChild, &child);
    RPCRemoveChild remove;
    remove.target = &target;
    remove.object = &child;
    remove.executeLocally();
    EXPECT_EQ(target.firstChild, nullptr);
    EXPECT_EQ(child.parent, nullptr);

    target.gotoState(-5, 0);
    target.timeInState = 4.0;
    target.stateGoto = 8;
    target.stateLeft = 1.0;
    const int changes = target.stateChanges;
    setState.executeLocally();  // same state: restarts the clock, no hook, pending change stays
    EXPECT_EQ(target.state, -5);
    EXPECT_EQ(target.timeInState, 0.0);
    EXPECT_EQ(target.stateGoto, 8);
    EXPECT_EQ(target.stateLeft, 1.0);
    EXPECT_EQ(target.stateChanges, changes);

    hook1.executeLocally();
    RPCRemoteHook2 hook2;
    hook2.target = &target;
    hook2.executeLocally();
    EXPECT_EQ(target.hook1, 1);
    EXPECT_EQ(target.hook2, 1);

    target.appendChild(new GroupNode);
    target.appendChild(new GroupNode);
    RPCDestroyChildren destroy;
    destroy.target = &target;
    destroy.executeLocally();
    EXPECT_EQ(target.firstChild, nullptr);

    target.objectUID = child.objectUID = -1;
}

TEST(RPC, GotoStateCarriesItsDelayAsAHalfFloatAndDiffersBySide) {
    ClassRegistry::instance().finalize();
    Target target;
    target.objectUID = 1;
    RPCGotoState call;
    call.target = &target;
    call.state = 4;
    call.delay = 0.1;
    Packet p(Packet::TRANSFER);
    call.serialize(p);
    EXPECT_EQ(call.delay, static_cast<double>(0.1f)) << "the writer keeps the float it sent";
    p.rewindToRead();
    {
        Side server(true);
        server.role.objects[1] = &target;
        RPCGotoState received;
        received.serialize(p);
        EXPECT_NEAR(received.delay, 0.09998, 1e-5);
        EXPECT_EQ(received.delay, 0.0999755859375);
        received.executeLocally();  // the server starts the delayed change
        EXPECT_EQ(target.stateGoto, 4);
        EXPECT_EQ(target.stateLeft, received.delay);
        EXPECT_EQ(target.state, 0);
        EXPECT_FALSE(server.role.executingClientRpc);
    }
    {
        Side client(false);
        Target other;
        call.target = &other;
        call.executeLocally();  // a client only notes the target state
        EXPECT_EQ(other.stateGoto, 4);
        EXPECT_EQ(other.stateLeft, 0.0);
        call.delay = 0.0;  // delay 0 changes at once on every side, with the same no-change rule
        call.state = 6;
        call.executeLocally();
        EXPECT_EQ(other.state, 6);
        EXPECT_EQ(other.stateChanges, 1);
        call.executeLocally();
        EXPECT_EQ(other.stateChanges, 1);
    }
    target.objectUID = -1;
}

TEST(RPC, NetworkDeleteUnregistersAndDeletesOnEverySide) {
    ClassRegistry::instance().finalize();
    for (bool server : {true, false}) {
        SCOPED_TRACE(server);
        Side side(server);
        Target replication;
        replication.objectUID = 1;
        side.role.rpcTarget = &replication;
        Target* doomed = new Target;
        doomed->objectUID = 12;
        side.role.objects = {{1, &replication}, {12, doomed}};
        // A client deletes registered objects only while it runs the server's call that does so.
        side.role.executingServerRpc = !server;
        doomed->destroy();  // a registered object goes through the role
        EXPECT_EQ(side.role.objects.count(12), 0u);
        // Only the server sends it on: the kind, id 42 ("_4472ef3a"), the target, the object.
        EXPECT_EQ(sent(side.role), server ? (Bytes{0x03, 42, 0x01, 0x0C}) : Bytes{});
        replication.objectUID = -1;
    }
    std::string output;
    EXPECT_EQ(filetest::runFatal(
                  [] {
                      NetRole role;
                      Target unregistered;
                      role.unregisterObject(&unregistered);
                  },
                  output),
              255);
    EXPECT_NE(output.find("o->isValidUID()"), std::string::npos) << output;
}

TEST(RPC, SeedMessageSeedsTheRolesGeneratorAsTheReferenceDoes) {
    Side side(false);
    RPCSetRandomSeed call;
    call.seed = 5489;
    Packet p;
    call.serialize(p);
    p.rewindToRead();
    EXPECT_EQ(p.getSize(), 5);  // null target, then 4 raw bytes
    RPCSetRandomSeed received;
    received.serialize(p);
    received.executeLocally();
    std::mt19937 reference(5489);
    std::ostringstream words;
    words << reference;  // the reference's state words, in order
    std::ostringstream ours;
    for (int i = 0; i < MersenneTwister::STATE_WORDS; ++i) ours << (i ? " " : "") << side.role.random.state[i];
    EXPECT_EQ(words.str().substr(0, ours.str().size()), ours.str());
    EXPECT_EQ(side.role.random.index, 624);
}

TEST(RPC, RoleSyncCarriesTheNextObjectIdentity) {
    Side side(true);
    side.role.nextObjectUID = 200;
    NetRoleSync sync;
    Packet p(Packet::TRANSFER);
    std::unique_ptr<PropertyContainer> c(sync.createPropertyContainer());
    c->serializeValue(p);
    p.rewindToRead();
    EXPECT_EQ(p.getSize(), 5);  // state, timeInState (half), then 200 as unsigned varint
    EXPECT_EQ(p.getData()[3], 0xC8);
    EXPECT_EQ(p.getData()[4], 0x01);
    side.role.nextObjectUID = 0;
    c->serializeValue(p);
    EXPECT_EQ(side.role.nextObjectUID, 200);
}

TEST(RPC, CallsNamingNoTargetAreDroppedAndNeverRun) {
    ClassRegistry::instance().finalize();
    Side server(true);
    // Each call as a peer would send it with a null target (identity 0) and a null object argument (the
    // network delete needs no target, but an object).
    const ClassInfo* records[] = {&RPCAppendChild::classInfo,  &RPCRemoveChild::classInfo,
                                  &RPCDestroyChildren::classInfo, &RPCRemoteHook1::classInfo,
                                  &RPCRemoteHook2::classInfo,  &RPCSetState::classInfo,
                                  &RPCGotoState::classInfo,    &RPCNetDelete::classInfo};
    for (const ClassInfo* record : records) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(record->getId()));
        Packet in(Packet::TRANSFER);
        in.doRaw(Bytes(16, 0).data(), 16);
        in.rewindToRead();
        std::unique_ptr<RPC> call(static_cast<RPC*>(record->getFactory()()));
        call->serialize(in);
        EXPECT_TRUE(in.hasError());
        EXPECT_EQ(call->target, nullptr);
        call->executeLocally();  // must not touch the missing target
    }
}
