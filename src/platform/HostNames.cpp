/*
 * Turns a host name into an IPv4 number through the system resolver, and an error code into its
 * symbolic name, keeping no state between calls.
 */
#include "platform/HostNames.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform {

bool resolveIPv4(const std::string& host, uint32_t& address) {
    // c_str() would end at an embedded zero byte, so such a name would be looked up as a shorter,
    // different one.
    if (host.empty() || host.find('\0') != std::string::npos) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (const addrinfo* entry = found; entry && !ok; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
        address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        ok = true;
    }
    ::freeaddrinfo(found);
    return ok;
}

std::string errorName(int32_t code) {
    const char* name = ::strerrorname_np(code);
    return name ? name : "";
}

}  // namespace platform
