/*
 * Binds a double, yet sends it with float precision and stores the narrowed result back, while
 * text conversion works on the full double.
 */
#include "engine/foundation/objects/PropertyDouble.h"

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"

ClassInfo& PropertyDouble::classInfo = engineClass(EngineClass::PropertyDouble);

PropertyDouble::PropertyDouble(const std::u16string& name, uint32_t flags, double* address)
    : Property(name, flags), value(address) {}

void PropertyDouble::serializeValue(Packet& packet) {
    // A member holding 0.1 ends up as about 0.100000001 after a raw write, because 0.1 has no
    // exact float.
    float f = static_cast<float>(*value);
    if (flags & HALF_FLOAT)
        packet.doFloat16(f);
    else
        packet.doRaw32(f);
    *value = f;
}

std::u16string PropertyDouble::toString() {
    return realToString(*value);
}

void PropertyDouble::fromString(const std::u16string& text) {
    parseDouble(text, *value);
}
