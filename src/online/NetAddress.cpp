/*
 * Fills and reads a 16-byte socket address one byte at a time. The text constructor splits host
 * from port and passes both to setBoth, which may block on a name look-up. Address and port go
 * through setAddress and setPort, which store the highest byte first whatever the machine's own
 * order.
 */
#include "online/NetAddress.h"

#include "engine/foundation/text/TextUtils.h"
#include "platform/HostNames.h"

namespace {

constexpr uint16_t kFamilyIPv4 = 2;

}  // namespace

NetAddress::NetAddress() {
    // Low byte first, so the field reads as 2 on a little-endian machine.
    bytes[0] = kFamilyIPv4 & 0xFF;
    bytes[1] = kFamilyIPv4 >> 8;
    setPort(kDefaultPort);
}

NetAddress::NetAddress(std::u16string_view text) {
    const size_t colon = text.find(u':');
    int32_t port = 0;
    if (colon != std::u16string_view::npos) {
        // "%d": optional blanks and sign, then digits; anything else reads as 0.
        std::u16string_view rest = text.substr(colon + 1);
        size_t i = 0;
        while (i < rest.size() && (rest[i] == u' ' || rest[i] == u'\t')) ++i;
        bool negative = false;
        if (i < rest.size() && (rest[i] == u'-' || rest[i] == u'+')) negative = rest[i++] == u'-';
        uint32_t value = 0;
        for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; ++i)
            value = value * 10 + uint32_t(rest[i] - u'0');
        // The cast below keeps the low 16 bits: "65537" gives port 1 and "-1" gives 65535.
        port = negative ? -int32_t(value) : int32_t(value);
    }
    setBoth(text.substr(0, colon), uint16_t(port));
}

void NetAddress::setBoth(std::u16string_view host, uint16_t port) {
    bytes.fill(0);
    bytes[0] = kFamilyIPv4 & 0xFF;
    bytes[1] = kFamilyIPv4 >> 8;
    if (host == u"localhost") {
        setAddress(kLocalhost);
        setPort(port);
        return;
    }
    uint32_t address = 0;
    if (!platform::resolveIPv4(wstringToUtf8(host), address)) {
        // Recurses just once, because "localhost" returns above without a look-up.
        setBoth(u"localhost", 0);
        return;
    }
    setAddress(address);
    setPort(port);
}

std::u16string NetAddress::toString() const {
    return format(u"%d.%d.%d.%d:%d", int32_t(bytes[4]), int32_t(bytes[5]), int32_t(bytes[6]), int32_t(bytes[7]),
                  int32_t(getPort()));
}

uint32_t NetAddress::getAddress() const {
    return uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 | uint32_t(bytes[6]) << 8 | bytes[7];
}

uint16_t NetAddress::getPort() const {
    return uint16_t(bytes[2] << 8 | bytes[3]);
}

void NetAddress::setAddress(uint32_t address) {
    // 0x7F000001 is stored as 127, 0, 0, 1.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(address >> (24 - 8 * i));
}

void NetAddress::setPort(uint16_t port) {
    // Port 23006 is 0x59DE, stored as 0x59 and then 0xDE.
    bytes[2] = uint8_t(port >> 8);
    bytes[3] = uint8_t(port);
}
