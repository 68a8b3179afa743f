/*
 * Wraps one datagram socket descriptor, which the object owns and closes when destroyed. open
 * comes first, since the other steps act on its descriptor; each step hands back errno at once on
 * failure and undoes nothing done before.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

int32_t outcome(int rc) {
    return rc < 0 ? int32_t(errno) : 0;
}

}  // namespace

UdpSocket::~UdpSocket() {
    close();
}

int32_t UdpSocket::open() {
    // Opening again drops the previous socket, so its descriptor does not leak.
    close();
    handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return outcome(handle);
}

int32_t UdpSocket::setNonBlocking() {
    // The current flags are read first because F_SETFL replaces the whole set.
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags < 0) return int32_t(errno);
    return outcome(::fcntl(handle, F_SETFL, flags | O_NONBLOCK));
}

int32_t UdpSocket::setReceiveBufferSize(int32_t bytes) {
    int value = bytes;
    return outcome(::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &value, sizeof value));
}

int32_t UdpSocket::allowBroadcast() {
    int value = 1;
    return outcome(::setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &value, sizeof value));
}

int32_t UdpSocket::bind(uint32_t address, uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Host order becomes network order here: address 0x7F000001 is 127.0.0.1. With port 0 the
    // system picks a free port, which getBoundAddress then reports.
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address);
    return outcome(::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local));
}

int32_t UdpSocket::getBoundAddress(uint32_t& address, uint16_t& port) const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) < 0) return int32_t(errno);
    address = ntohl(local.sin_addr.s_addr);
    port = ntohs(local.sin_port);
    return 0;
}

void UdpSocket::close() {
    if (handle >= 0) ::close(handle);
    // Resetting to -1 makes a repeated close, such as the destructor's, do nothing.
    handle = -1;
}

}  // namespace platform
