#pragma once
// A named group of properties: an object's property set, or a group inside one (a position's x, y, z).
#include "engine/foundation/objects/Property.h"

class PropertyContainer : public Property {
public:
    PropertyContainer(const std::u16string& name, uint32_t flags);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Moves each child in order, skipping those flagged 1 or 2, write-only children while reading and
    // read-only children while writing; child containers apply the same rules.
    void serializeValue(Packet& packet) override;
    // "(empty)" without children, else "...".
    std::u16string toString() override;
    // name(child,child,...) with each child's describe().
    std::u16string describe() override;
};
