// A persistent packet (a saved game's form) read with every kind of field, in the order the seeds were
// written; damaged input must end in the error flag, never in a read past the bytes.
#include <string>

#include "FuzzSupport.h"
#include "PacketFields.h"
#include "engine/foundation/serialise/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    Packet packet(Packet::PERSISTENT, int32_t(size) + 1);
    packet.doRaw(const_cast<uint8_t*>(data), int32_t(size));
    packet.rewindToRead();
    fuzz::PacketFields fields;
    while (!packet.hasError() && packet.getPosition() < packet.getSize()) fields.move(packet);
    return 0;
}
