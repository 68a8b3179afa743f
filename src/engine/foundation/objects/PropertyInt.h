#pragma once
// A property bound to an int32 member.
#include "engine/foundation/objects/Property.h"

class PropertyInt : public Property {
public:
    // Binds the member at address; the property must not outlive it.
    PropertyInt(const std::u16string& name, uint32_t flags, int32_t* address);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Signed varint, or unsigned with flag UNSIGNED.
    void serializeValue(Packet& packet) override;
    // "%d".
    std::u16string toString() override;
    // Reads "%d"; unchanged when no number was read.
    void fromString(const std::u16string& text) override;

    int32_t* value;
};
