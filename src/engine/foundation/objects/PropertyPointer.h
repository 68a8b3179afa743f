#pragma once
// A property bound to a pointer to an engine object, travelling by objectUID, by resource name or as a
// raw-or-identity pointer.
#include "engine/foundation/objects/Property.h"

class PropertyPointer : public Property {
public:
    // Binds the pointer member at address; pointee is the class record the pointed-to objects belong to.
    PropertyPointer(const std::u16string& name, uint32_t flags, QelBase** address, const ClassInfo* pointee);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // RAW_POINTER: the raw-or-identity operation; else BY_RESOURCE: the resource name; else the object
    // reference. Then setValue with the member's value.
    void serializeValue(Packet& packet) override;
    // The resource name when there is one, else the address as "%08lx", else "NULL".
    std::u16string toString() override;
    // A resource name, or an address as toString gives it of a live engine object, or 0 for null; any
    // other text leaves the member unchanged.
    void fromString(const std::u16string& text) override;
    // "name:NULL", or "name:" with the object's class name and objectUID.
    std::u16string describe() override;
    // Stores object into the bound member.
    virtual void setValue(QelBase* object);

    QelBase** value;
    const ClassInfo* pointee;
};
