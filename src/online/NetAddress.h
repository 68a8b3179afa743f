#pragma once
// An IPv4 address and port, kept in the 16-byte layout of the system's IPv4 socket address: family (host
// order), port and address (network order), eight zero bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class NetAddress {
public:
    // Any address (0.0.0.0), port 23006.
    NetAddress();
    // Parses "host:port" (the port read as "%d", low 16 bits); a text without ':' is all host, port 0.
    explicit NetAddress(std::u16string_view text);

    // Sets the address of host ("localhost" exactly is 127.0.0.1 without a look-up) and the port; a host
    // that does not resolve gives 127.0.0.1 port 0.
    void setBoth(std::u16string_view host, uint16_t port);
    // "%d.%d.%d.%d:%d".
    std::u16string toString() const;

    // Address and port in host byte order.
    uint32_t getAddress() const;
    uint16_t getPort() const;
    void setAddress(uint32_t address);
    void setPort(uint16_t port);

    bool operator==(const NetAddress& other) const { return bytes == other.bytes; }

    static constexpr uint16_t kDefaultPort = 23006;
    static constexpr uint32_t kLocalhost = 0x7F000001;

    std::array<uint8_t, 16> bytes{};
};
static_assert(sizeof(NetAddress) == 16);
