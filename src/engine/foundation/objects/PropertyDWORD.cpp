/*
 * Moves a bound 32-bit member through a packet as raw bits and turns it into hex text and back,
 * always through the pointer stored by the constructor.
 */
#include "engine/foundation/objects/PropertyDWORD.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyDWORD::classInfo = engineClass(EngineClass::PropertyDWORD);

PropertyDWORD::PropertyDWORD(const std::u16string& name, uint32_t flags, uint32_t* address)
    : Property(name, flags), value(address) {}

void PropertyDWORD::serializeValue(Packet& packet) {
    packet.doRaw32(*value);
}

std::u16string PropertyDWORD::toString() {
    return format(u"%08x", *value);
}

void PropertyDWORD::fromString(const std::u16string& text) {
    uint64_t parsed;
    // The cast keeps the low 32 bits, so a parsed 1FFFFFFFF is stored as FFFFFFFF.
    if (parseHex(text, parsed)) *value = static_cast<uint32_t>(parsed);
}
