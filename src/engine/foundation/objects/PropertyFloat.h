#pragma once
// A property bound to a float member.
#include "engine/foundation/objects/Property.h"

class PropertyFloat : public Property {
public:
    // Binds the member at address; the property must not outlive it.
    PropertyFloat(const std::u16string& name, uint32_t flags, float* address);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Half float with flag HALF_FLOAT, else 4 raw bytes.
    void serializeValue(Packet& packet) override;
    // As PropertyDouble: "%.9lf" without trailing zeros.
    std::u16string toString() override;
    // Reads "%f"; unchanged when no number was read.
    void fromString(const std::u16string& text) override;

    float* value;
};
