/*
 * Moves a bound float through a packet in half or full width and converts it to and from text by
 * way of double.
 */
#include "engine/foundation/objects/PropertyFloat.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyFloat::classInfo = engineClass(EngineClass::PropertyFloat);

PropertyFloat::PropertyFloat(const std::u16string& name, uint32_t flags, float* address)
    : Property(name, flags), value(address) {}

void PropertyFloat::serializeValue(Packet& packet) {
    if (flags & HALF_FLOAT)
        packet.doFloat16(*value);
    else
        packet.doRaw32(*value);
}

std::u16string PropertyFloat::toString() {
    return realToString(*value);
}

void PropertyFloat::fromString(const std::u16string& text) {
    // Parsing goes to a local double first, so a failed read cannot touch the member; a good one
    // is rounded to the nearest float.
    double parsed;
    if (parseDouble(text, parsed)) *value = static_cast<float>(parsed);
}
