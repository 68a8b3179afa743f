#pragma once
// A non-blocking IPv4 datagram socket, set up step by step; each step returns 0 or the system's error code.
// Addresses and ports are in host byte order.
#include <cstdint>

namespace platform {

class UdpSocket {
public:
    UdpSocket() = default;
    // Closes the socket when open.
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens the socket; 0 or the error code.
    int32_t open();
    int32_t setNonBlocking();
    int32_t setReceiveBufferSize(int32_t bytes);
    int32_t allowBroadcast();
    int32_t bind(uint32_t address, uint16_t port);
    // The address and port the socket is bound to.
    int32_t getBoundAddress(uint32_t& address, uint16_t& port) const;
    void close();
    bool isOpen() const { return handle >= 0; }

private:
    int handle = -1;
};

}  // namespace platform
