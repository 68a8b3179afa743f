/*
 * Moves a bound colour through a packet as one raw 32-bit word and converts that word to and from
 * eight-digit hex text, without interpreting its channels.
 */
#include "engine/foundation/objects/PropertyUColor.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyUColor::classInfo = engineClass(EngineClass::PropertyUColor);

PropertyUColor::PropertyUColor(const std::u16string& name, uint32_t flags, UColor* address)
    : Property(name, flags), value(address) {}

void PropertyUColor::serializeValue(Packet& packet) {
    packet.doRaw32(value->value);
}

std::u16string PropertyUColor::toString() {
    return format(u"%08x", value->value);
}

void PropertyUColor::fromString(const std::u16string& text) {
    uint64_t parsed;
    // Bits above the low 32 are dropped: a parsed 1000000FF is stored as 000000FF.
    if (parseHex(text, parsed)) value->value = static_cast<uint32_t>(parsed);
}
