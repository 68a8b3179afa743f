#pragma once
// One of each kind of packet field; the seed maker writes them and the packet harness reads them back.
#include <string>

#include "engine/foundation/serialise/Packet.h"

namespace fuzz {

struct PacketFields {
    int32_t number = -12345;
    uint32_t count = 300;
    float half = 1.5f;
    uint8_t bits = 5;
    uint32_t raw = 0xDEADBEEF;
    float xyz[3] = {1, 2, 3};
    std::u16string text = u"Gr\u00fc\u00dfe";
    QelBase* nothing = nullptr;

    void move(Packet& packet) {
        packet.doInt(number);
        packet.doUInt(count);
        packet.doFloat16(half);
        packet.doBits(bits, 3);
        packet.doRaw32(raw);
        packet.doRaw3(xyz);
        packet.doUString(text, 64);
        packet.doPointer2(nothing);
    }
};

}  // namespace fuzz
