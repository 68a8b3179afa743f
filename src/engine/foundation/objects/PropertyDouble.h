#pragma once
// A property bound to a double member; it travels as a 32-bit or half float.
#include "engine/foundation/objects/Property.h"

class PropertyDouble : public Property {
public:
    // Binds the member at address; the property must not outlive it.
    PropertyDouble(const std::u16string& name, uint32_t flags, double* address);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Narrows the member to a float and moves that (half float with flag HALF_FLOAT, else 4 raw bytes);
    // afterwards the member holds the float's value, in both directions.
    void serializeValue(Packet& packet) override;
    // "%.9lf" without trailing zeros (1.5, 2.0).
    std::u16string toString() override;
    // Reads "%lf"; unchanged when no number was read.
    void fromString(const std::u16string& text) override;

    double* value;
};
