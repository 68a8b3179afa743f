/*
 * Moves a bound int32 through a packet in a signed or unsigned encoding picked by a flag, and
 * converts it to and from decimal text.
 */
#include "engine/foundation/objects/PropertyInt.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyInt::classInfo = engineClass(EngineClass::PropertyInt);

PropertyInt::PropertyInt(const std::u16string& name, uint32_t flags, int32_t* address)
    : Property(name, flags), value(address) {}

void PropertyInt::serializeValue(Packet& packet) {
    if (flags & UNSIGNED) {
        // The unsigned call needs its own variable: -1 goes out as 4294967295, and the cast back
        // makes it -1 again.
        uint32_t bits = static_cast<uint32_t>(*value);
        packet.doUInt(bits);
        *value = static_cast<int32_t>(bits);
    } else {
        packet.doInt(*value);
    }
}

std::u16string PropertyInt::toString() {
    return format(u"%d", *value);
}

void PropertyInt::fromString(const std::u16string& text) {
    parseInt(text, *value);
}
