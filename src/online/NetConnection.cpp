/*
 * Opens a datagram endpoint on construction and keeps its traffic statistics by time window. The
 * constructor either marks the endpoint emulated, with a port taken from the network object, or
 * runs a table of socket steps that stops at the first failure and leaves its code and name in the
 * members. getCurrentStats adds each window to a running total as it closes.
 */
#include "online/NetConnection.h"

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "online/QelNetwork.h"

namespace {

constexpr const char* kMethod = "NetConnection::NetConnection";
constexpr int32_t kReceiveBufferBytes = 0x40000;

}  // namespace

NetConnection::NetConnection(const NetAddress& address, QelNetwork* network) : address(address), network(network) {
    if (network && network->bEmulateLocalhost && address.getAddress() == NetAddress::kLocalhost) {
        bEmulated = true;
        // The const parameter hides the member, hence this->. The member's new port is part of the
        // address the destructor gives to flushEmulatedPackets.
        this->address.setPort(network->nextEmulatedPort++);
        logMethod(kMethod, format(u"Creating emulated localhost connection: %s.", this->address.toString()));
    } else {
        openSocket();
    }
    logMethod(kMethod, u"Done.");
}

void NetConnection::openSocket() {
    // Each step, in order, with the name it is logged under when it fails.
    struct SetUpStep {
        const char16_t* name;
        int32_t (*run)(platform::UdpSocket&, NetAddress&);
    };
    // The order matters: the options are set before bind, and getsockname can report the chosen
    // port only after it.
    static constexpr SetUpStep kSteps[] = {
        {u"socket", [](platform::UdpSocket& s, NetAddress&) { return s.open(); }},
        {u"non-blocking mode", [](platform::UdpSocket& s, NetAddress&) { return s.setNonBlocking(); }},
        {u"receive buffer size",
         [](platform::UdpSocket& s, NetAddress&) { return s.setReceiveBufferSize(kReceiveBufferBytes); }},
        {u"broadcasts", [](platform::UdpSocket& s, NetAddress&) { return s.allowBroadcast(); }},
        {u"bind",
         [](platform::UdpSocket& s, NetAddress& a) {
             logMethod(kMethod, format(u"Binding to address: %s.", a.toString()));
             return s.bind(a.getAddress(), a.getPort());
         }},
        {u"getsockname",
         [](platform::UdpSocket& s, NetAddress& a) {
             uint32_t ip = 0;
             uint16_t port = 0;
             const int32_t code = s.getBoundAddress(ip, port);
             if (code == 0) {
                 // Replaces the requested address with the real one; after a request for port 0
                 // this is where the member gets its port.
                 a.setAddress(ip);
                 a.setPort(port);
                 logMethod(kMethod, format(u"Bound to address: %s.", a.toString()));
             }
             return code;
         }},
    };
    for (const SetUpStep& step : kSteps) {
        error = step.run(socket, address);
        if (error == 0) continue;
        failedStep = step.name;
        logMethod(kMethod, format(u"Could not open %s: %s failed (%s).", address.toString(), failedStep,
                                  QelNetwork::getWSAErrorString(error)));
        // Returning here keeps this step's code in error, which the next step would overwrite.
        socket.close();
        return;
    }
}

NetConnection::~NetConnection() {
    if (bEmulated) {
        // The network is held by plain pointer, so it must outlive its emulated connections.
        if (network) network->flushEmulatedPackets(address);
    } else {
        socket.close();
    }
}

NetStats& NetConnection::getCurrentStats() {
    return getCurrentStats(qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0);
}

// A new window starts where the last one ended, not at now, so there are no gaps. If the last
// window ended at 5 and now is 7.5, three calls return the windows from 5, 6 and 7 in turn.
NetStats& NetConnection::getCurrentStats(double now) {
    if (statsWindows.empty()) return statsWindows.emplace_back(now);
    if (now <= statsWindows.back().endTime) return statsWindows.back();
    statsTotal.add(statsWindows.back());
    statsWindows.emplace_back(statsWindows.back().endTime);
    // One removal is enough, as a call adds one window. With a history of 10 and a window ending
    // at 12, a first window that began at 1 goes and one that began at 2 stays; its sums remain in
    // statsTotal.
    if (statsWindows.back().endTime - historySeconds > statsWindows.front().startTime) statsWindows.pop_front();
    return statsWindows.back();
}
