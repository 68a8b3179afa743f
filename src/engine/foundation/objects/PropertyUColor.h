#pragma once
// A property bound to a colour word.
#include "engine/foundation/maths/UColor.h"
#include "engine/foundation/objects/Property.h"

class PropertyUColor : public Property {
public:
    // Binds the member at address; the property must not outlive it.
    PropertyUColor(const std::u16string& name, uint32_t flags, UColor* address);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The 32 bits raw.
    void serializeValue(Packet& packet) override;
    // "%08x".
    std::u16string toString() override;
    // Reads "%x"; unchanged when no number was read.
    void fromString(const std::u16string& text) override;

    UColor* value;
};
