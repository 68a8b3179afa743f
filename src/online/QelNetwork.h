#pragma once
// The engine's network service: it holds the transfer library's global state for the HTTP requests, the
// network settings and the queue of emulated local packets, and names socket errors. The engine creates
// it after the console and before the language service (through NetworkHooks) and destroys it in its
// teardown. The current network role is NetRole::current.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/foundation/objects/ClassInfo.h"
#include "online/NetAddress.h"

class MemoryIniFile;

class QelNetwork {
public:
    // Starts the service and reads its settings from settings (the user settings store; null: defaults).
    explicit QelNetwork(MemoryIniFile* settings);
    // Cancels the requests still running, waits a bounded time for them, then releases the global state.
    virtual ~QelNetwork();
    QelNetwork(const QelNetwork&) = delete;
    QelNetwork& operator=(const QelNetwork&) = delete;
    virtual const ClassInfo* getClass() const { return &classInfo; }

    // The engine's network service, or null when there is none.
    static QelNetwork* current();

    // The symbolic name of a socket error code; an unknown code is logged and named "".
    static std::u16string getWSAErrorString(int32_t code);
    // Drops the queued packets of one emulated address.
    void flushEmulatedPackets(const NetAddress& address);

    // A packet waiting for an emulated connection, with its peer's address.
    struct EmulatedPacket {
        NetAddress peer;
        std::vector<uint8_t> bytes;
    };

    static ClassInfo& classInfo;
    // How long shutdown waits for running requests to end after cancelling them.
    static constexpr int32_t kShutdownWaitMilliseconds = 3000;

    bool bEmulateLocalhost = true;
    uint16_t nextEmulatedPort = 1;
    std::list<EmulatedPacket> emulatedQueue;

private:
    bool transferReady = false;
};
