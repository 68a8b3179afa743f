/*
 * Presents a colour stored elsewhere as a property, for packets and for text. Only the address is
 * kept, so the colour must outlive the property.
 */
#include "engine/foundation/PropertyUColor.h"

#include "engine/foundation/EngineClasses.h"
#include "engine/foundation/Packet.h"
#include "engine/foundation/TextUtils.h"

ClassInfo& PropertyUColor::classInfo = engineClass(EngineClass::PropertyUColor);

PropertyUColor::PropertyUColor(const std::u16string& name, uint32_t flags, UColor* address)
    : Property(name, flags), value(address) {}

void PropertyUColor::serializeValue(Packet& packet) {
    packet.doRaw32(value->value);
}

std::u16string PropertyUColor::toString() {
    // Zero-padded to eight digits: 0xFF80 gives 0000ff80.
    return format(u"%08x", value->value);
}

void PropertyUColor::fromString(const std::u16string& text) {
    uint64_t parsed;
    // Text that fails to parse leaves the colour unchanged.
    if (parseHex(text, parsed)) value->value = static_cast<uint32_t>(parsed);
}
