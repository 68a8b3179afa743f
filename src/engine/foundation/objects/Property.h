#pragma once
// A named, flagged binding to one member of an object. An object declares its members once, in
// addProperties, as a tree of properties; the tree moves the members through a Packet, turns them into
// text and back and describes itself. A property refers to its member and never owns it: trees are built
// when needed and deleted right after use, before the object they were built for goes away.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class Packet;

class Property : public QelBase {
public:
    // Property flags.
    enum : uint32_t {
        SKIP_TRANSFER = 0x1,  // never moved by containers; skipped by netSerialize in transfer packets
        SKIP_RAW = 0x2,       // never moved by containers; skipped by netSerialize in raw-pointer packets
        HALF_FLOAT = 0x4,     // doubles and floats travel as half floats
        BY_RESOURCE = 0x20,   // pointers travel as the object's resource name
        UNSIGNED = 0x40,      // ints travel as unsigned varints
        RAW_POINTER = 0x100,  // pointers travel through the raw-or-identity operation
        WRITE_ONLY = 0x200,   // moved by containers only while writing
        READ_ONLY = 0x400,    // moved by containers only while reading
    };

    Property(const std::u16string& name, uint32_t flags);

    static ClassInfo& classInfo;
    const ClassInfo* getClass() const override { return &classInfo; }

    // Moves the children's own trees unless this property's flags share bit 1 or bit 2 with the packet's.
    void netSerialize(Packet& packet) override;

    // Writes the bound member into the packet or reads it back; the base has no member.
    virtual void serializeValue(Packet& packet);
    // The member as text; the base gives "".
    virtual std::u16string toString();
    // Sets the member from text; unreadable text leaves it unchanged.
    virtual void fromString(const std::u16string& text);
    // "name:value".
    virtual std::u16string describe();

    uint32_t flags;
    std::u16string name;

protected:
    // Text forms shared by the value properties. The parsers read a leading number as "%d", "%lf" or
    // "%x" would and return false (leaving value alone) when there is none.
    static bool parseInt(const std::u16string& text, int32_t& value);
    static bool parseDouble(const std::u16string& text, double& value);
    static bool parseHex(const std::u16string& text, uint64_t& value);
    // "%.9lf" without trailing zeros, keeping one digit after the point: 1.5, 2.0, 0.0.
    static std::u16string realToString(double value);
};
