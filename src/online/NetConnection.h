#pragma once
// One datagram endpoint: an emulated connection to the local machine (no socket), or a non-blocking UDP
// socket bound to an address. Keeps traffic statistics in one-second windows over a ten-second history.
// Nothing sends or receives on it; opening one lets a desktop firewall ask the player about the game.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/foundation/replication/NetEndpoint.h"
#include "engine/foundation/replication/NetStats.h"
#include "online/NetAddress.h"
#include "platform/UdpSocket.h"

class QelNetwork;

class NetConnection : public NetEndpoint {
public:
    // Opens the endpoint: emulated when address is 127.0.0.1 and network emulates the local machine,
    // otherwise a socket bound to address (port 0: any free port). A failing set-up step is logged and
    // left in `error`/`failedStep`; the caller decides what it means (isOpen()).
    explicit NetConnection(const NetAddress& address, QelNetwork* network = nullptr);
    // Emulated: drops its queued packets; otherwise closes the socket.
    ~NetConnection() override;

    // True when the endpoint is emulated or its socket is bound.
    bool isOpen() const { return bEmulated || error == 0; }
    // The window for the engine clock's present moment.
    NetStats& getCurrentStats() override;
    // The window for the time now (seconds): advances by at most one window per call.
    NetStats& getCurrentStats(double now);

    NetAddress address;
    std::deque<NetStats> statsWindows;  // oldest first
    NetStats statsTotal;                // sums of the closed windows
    double historySeconds = 10.0;
    bool bEmulated = false;
    int32_t error = 0;          // the system error of the failed set-up step, 0 when none failed
    std::u16string failedStep;  // the set-up step that failed

private:
    void openSocket();

    QelNetwork* network;
    platform::UdpSocket socket;
};
