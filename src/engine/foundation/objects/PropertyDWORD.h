#pragma once
// A property bound to a uint32 member.
#include "engine/foundation/objects/Property.h"

class PropertyDWORD : public Property {
public:
    // Binds the member at address; the property must not outlive it.
    PropertyDWORD(const std::u16string& name, uint32_t flags, uint32_t* address);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // The 32 bits raw.
    void serializeValue(Packet& packet) override;
    // "%08x".
    std::u16string toString() override;
    // Reads "%x"; unchanged when no number was read.
    void fromString(const std::u16string& text) override;

    uint32_t* value;
};
