#pragma once
// Host name look-up and the names of socket errors.
#include <cstdint>
#include <string>

namespace platform {

// The first IPv4 address of a host name (UTF-8) or dotted address, in host byte order; false when the
// name has none.
bool resolveIPv4(const std::string& host, uint32_t& address);
// The symbolic name of a system error code ("EADDRINUSE"), or an empty string for an unknown code.
std::string errorName(int32_t code);

}  // namespace platform
