/*
 * Tests the property objects that describe an object's members and move them as packet bytes or as
 * text. An object builds a container of properties, each holding a pointer to one member;
 * serialising the container visits them in the order added, and the packet's direction decides
 * whether members are written or read. Later tests cover pointer properties, which can travel as
 * an identity, a resource name or an address, and whole objects with their child references.
 * Reading an identity needs a current NetRole that knows the object, and resource names need the
 * engine's resource manager, so those tests set these up first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/PropertyContainer.h"
#include "engine/foundation/objects/PropertyDWORD.h"
#include "engine/foundation/objects/PropertyDouble.h"
#include "engine/foundation/objects/PropertyFloat.h"
#include "engine/foundation/objects/PropertyInt.h"
#include "engine/foundation/objects/PropertyPointer.h"
#include "engine/foundation/objects/PropertyUColor.h"
#include "engine/foundation/objects/QelBasePointer.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/serialise/Packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// This also turns the packet round: after the call it stands at the start in reading mode, and the
// tests use that to read back the same packet.
Bytes bytesOf(Packet& p) {
    p.rewindToRead();
    return Bytes(p.getData(), p.getData() + p.getSize());
}

// An object with one member of each kind, declared the way every addProperties does.
struct Members : public QelBase {
    int32_t number = 0;
    double ratio = 0.0;
    float scale = 0.0f;
    UColor color;
    uint32_t word = 0;
    int32_t skipped1 = 0, skipped2 = 0, skipped3 = 0, writeOnly = 0, readOnly = 0;
    float x = 0, y = 0, z = 0;

    void addProperties(PropertyContainer* c) override {
        // The base class adds its properties first, so the state values lead the byte stream. The
        // order of these calls is the transfer order for both writing and reading; moving one
        // changes the format.
        QelBase::addProperties(c);
        c->appendChild(new PropertyInt(u"number", 0, &number));
        c->appendChild(new PropertyInt(u"skipped1", Property::SKIP_TRANSFER, &skipped1));
        c->appendChild(new PropertyInt(u"skipped2", Property::SKIP_RAW, &skipped2));
        c->appendChild(new PropertyInt(u"skipped3", Property::SKIP_TRANSFER | Property::SKIP_RAW, &skipped3));
        c->appendChild(new PropertyDouble(u"ratio", Property::HALF_FLOAT, &ratio));
        // This property and the read-only one after it break the symmetry: the first takes part
        // only in writing, the second only in reading. One value is written and one is read, so
        // the values behind them still line up.
        c->appendChild(new PropertyInt(u"writeOnly", Property::WRITE_ONLY, &writeOnly));
        c->appendChild(new PropertyInt(u"readOnly", Property::READ_ONLY, &readOnly));
        // A nested container adds no bytes of its own; its children follow in place, as the
        // expected bytes of the round trip show.
        PropertyContainer* position = new PropertyContainer(u"position", 0);
        c->appendChild(position);
        position->appendChild(new PropertyFloat(u"x", 0, &x));
        position->appendChild(new PropertyFloat(u"y", Property::HALF_FLOAT, &y));
        position->appendChild(new PropertyFloat(u"z", Property::SKIP_TRANSFER, &z));
        c->appendChild(new PropertyFloat(u"scale", 0, &scale));
        c->appendChild(new PropertyUColor(u"color", 0, &color));
        c->appendChild(new PropertyDWORD(u"word", Property::UNSIGNED, &word));
    }
};

// Sets each member to a value that differs from its default, so a member left out of the transfer
// can be told from one that was read. The values of stateLeft, stateGoto and objectUID must not
// arrive on the other side.
void fill(Members& m) {
    m.state = 3;
    m.timeInState = 0.5;
    m.stateLeft = 9.0;
    m.stateGoto = 4;
    m.objectUID = 77;
    m.number = -70;
    m.ratio = 1.0 / 3;
    m.skipped1 = m.skipped2 = m.skipped3 = 5;
    m.writeOnly = 6;
    m.readOnly = 8;
    m.x = 1.0f;
    m.y = 2.0f;
    m.z = 3.0f;
    m.scale = 0.5f;
    m.color = UColor(0xFF102030);
    m.word = 0xDEADBEEF;
}

}  // namespace

TEST(Property, AnObjectsPropertiesRoundTripWithTheSkipRules) {
    // Containers decide by the child's flags and the direction alone, so every packet kind gives the same
    // bytes.
    for (uint32_t flags : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(flags);
        Members m;
        fill(m);
        Packet p(flags);
        // The caller owns the container. Its properties point into m, so m must outlive it;
        // declaring the object first takes care of that.
        std::unique_ptr<PropertyContainer> written(m.createPropertyContainer());
        written->serializeValue(p);
        written.reset();
        // Writing a double narrows the member itself to single precision.
        EXPECT_EQ(m.ratio, static_cast<double>(1.0f / 3));
        // Multi-byte values are little-endian: 0.5 as a half float is 0x3800 and comes out as 00
        // 38, and the color 0xFF102030 as 30 20 10 FF. Integers vary in length: -70 takes two
        // bytes, while the 6 of writeOnly takes one.
        EXPECT_EQ(bytesOf(p), (Bytes{
                                  0x03, 0x00, 0x38,        // StateBase: state, timeInState (half)
                                  0xC6, 0x01,              // number -70
                                  0x55, 0x35,              // ratio as half float
                                  0x06,                    // writeOnly; readOnly is not written
                                  0x00, 0x00, 0x80, 0x3F,  // position.x raw
                                  0x00, 0x40,              // position.y half; position.z skipped
                                  0x00, 0x00, 0x00, 0x3F,  // scale
                                  0x30, 0x20, 0x10, 0xFF,  // color
                                  0xEF, 0xBE, 0xAD, 0xDE,  // word: raw whatever its flags
                              }));
        Members back;
        std::unique_ptr<PropertyContainer> reading(back.createPropertyContainer());
        reading->serializeValue(p);
        EXPECT_FALSE(p.hasError());
        // The reader must use up exactly what the writer produced; a skip rule that differed
        // between the directions in size would leave bytes over or run short.
        EXPECT_EQ(p.getPosition(), p.getSize());
        EXPECT_EQ(back.state, 3);
        EXPECT_EQ(back.timeInState, 0.5);
        // These three were set in m but are not part of the transfer, so the reader keeps its
        // defaults.
        EXPECT_EQ(back.stateLeft, 0.0);
        EXPECT_EQ(back.stateGoto, 0);
        EXPECT_EQ(back.objectUID, -1);
        EXPECT_EQ(back.number, -70);
        // The half float 0x3555 has exponent -2 and fraction 341/1024, so the value is (1 +
        // 341/1024) / 4 = 0.333251953125 and not 1/3.
        EXPECT_EQ(back.ratio, 0.333251953125);
        EXPECT_EQ(back.skipped1 + back.skipped2 + back.skipped3, 0);
        // The write-only value is skipped on reading and the read-only one takes the next value: 6.
        EXPECT_EQ(back.writeOnly, 0);
        EXPECT_EQ(back.readOnly, 6);
        EXPECT_EQ(back.x, 1.0f);
        EXPECT_EQ(back.y, 2.0f);
        EXPECT_EQ(back.z, 0.0f);
        EXPECT_EQ(back.scale, 0.5f);
        EXPECT_EQ(back.color.value, 0xFF102030u);
        EXPECT_EQ(back.word, 0xDEADBEEFu);
    }
}

TEST(Property, TextForms) {
    int32_t i = -5;
    double d = 0;
    float f = 2.0f;
    uint32_t w = 0xAB;
    UColor c(0x80FF0001);
    PropertyInt pi(u"i", 0, &i);
    PropertyDouble pd(u"d", 0, &d);
    PropertyFloat pf(u"f", 0, &f);
    PropertyDWORD pw(u"w", 0, &w);
    PropertyUColor pc(u"c", 0, &c);
    EXPECT_EQ(pi.toString(), u"-5");
    EXPECT_EQ(pf.toString(), u"2.0");
    EXPECT_EQ(pw.toString(), u"000000ab");
    EXPECT_EQ(pc.toString(), u"80ff0001");
    EXPECT_EQ(pi.describe(), u"i:-5");
    // Whole numbers keep a ".0", trailing zeros are dropped, and a value too small for the digits
    // shown, such as 1e-10, becomes "0.0" with no exponent.
    const struct {
        double value;
        const char16_t* text;
    } reals[] = {{0.25, u"0.25"}, {3.0, u"3.0"}, {1e-10, u"0.0"}, {1.5, u"1.5"}, {-2.125, u"-2.125"}};
    for (const auto& r : reals) {
        d = r.value;
        EXPECT_EQ(pd.toString(), r.text);
    }

    // Reading text changes a member only when a number was read.
    pi.fromString(u" 42abc");
    EXPECT_EQ(i, 42);
    pi.fromString(u"abc");
    EXPECT_EQ(i, 42);
    pd.fromString(u"1e3");
    EXPECT_EQ(d, 1000.0);
    pd.fromString(u"");
    EXPECT_EQ(d, 1000.0);
    pf.fromString(u"-0.5");
    EXPECT_EQ(f, -0.5f);
    // DWORD and color text is hexadecimal with or without a prefix: "ff00" gives 0xFF00 and,
    // below, "0x10" gives 16.
    pw.fromString(u"ff00");
    EXPECT_EQ(w, 0xFF00u);
    pw.fromString(u"zz");
    EXPECT_EQ(w, 0xFF00u);
    pc.fromString(u"0x10");
    EXPECT_EQ(c.value, 0x10u);

    PropertyContainer empty(u"none", 0);
    EXPECT_EQ(empty.toString(), u"(empty)");
    EXPECT_EQ(empty.describe(), u"none()");
    float x = 1.0f, y = 2.5f, z = 0.0f;
    PropertyContainer position(u"position", 0);
    position.appendChild(new PropertyFloat(u"x", 0, &x));
    position.appendChild(new PropertyFloat(u"y", 0, &y));
    position.appendChild(new PropertyFloat(u"z", 0, &z));
    // toString() only hints that a filled container has content, while describe() spells out the
    // children, joined by commas within the brackets.
    EXPECT_EQ(position.toString(), u"...");
    EXPECT_EQ(position.describe(), u"position(x:1.0,y:2.5,z:0.0)");
}

TEST(Property, PointerTextForms) {
    Qel engine;
    ResourceManager resources;
    engine.pResourceManager = &resources;
    GroupNode sheet, plain;
    plain.objectUID = 7;
    resources.addResource(&sheet, u"sheet:3");
    QelBase* member = &sheet;
    PropertyPointer p(u"p", 0, &member, &QelBase::classInfo);
    // A resource name comes first when the object has one. The unnamed object below falls back to
    // its address, in at least eight lowercase hex digits.
    EXPECT_EQ(p.toString(), u"sheet:3");
    member = &plain;
    const std::u16string address = p.toString();
    EXPECT_GE(address.size(), 8u);
    EXPECT_EQ(address.find_first_not_of(u"0123456789abcdef"), std::u16string::npos);
    // describe() puts the class record's name before the objectUID; a GroupNode shows up as
    // QelBase here.
    EXPECT_EQ(p.describe(), u"p:QelBase7");
    member = nullptr;
    EXPECT_EQ(p.toString(), u"NULL");
    EXPECT_EQ(p.describe(), u"p:NULL");

    p.fromString(u"sheet:3");
    EXPECT_EQ(member, &sheet);
    p.fromString(address);  // the form toString gives selects the live object
    EXPECT_EQ(member, &plain);
    // Text that parses as an address is still matched against the live objects, so a number with
    // no object behind it leaves the member as it was. "0" is the exception and sets null.
    p.fromString(u"12345");  // no live object there
    EXPECT_EQ(member, &plain);
    p.fromString(u"unknown");
    EXPECT_EQ(member, &plain);
    p.fromString(u"0");
    EXPECT_EQ(member, nullptr);
    plain.objectUID = -1;
    // resources is destroyed before engine, being declared later, so the engine must not keep
    // pointing to it.
    engine.pResourceManager = nullptr;
}

TEST(Property, PointerTransferFormsInFlagOrder) {
    Qel engine;
    ResourceManager resources;
    engine.pResourceManager = &resources;
    GroupNode target;
    target.objectUID = 9;
    resources.addResource(&target, u"t");
    QelBase* member = &target;
    // Each row writes the same pointer with other flags, and the packet size tells which form was
    // chosen. The last row sets both flags to fix their priority: the size is that of an address,
    // not the two bytes of the name.
    const struct {
        uint32_t flags;
        size_t size;  // bytes in a raw-pointer packet
    } cases[] = {
        {0, 1},                                                          // identity
        {Property::BY_RESOURCE, 2},                                      // name "t"
        {Property::RAW_POINTER, sizeof(void*)},                          // address
        {Property::RAW_POINTER | Property::BY_RESOURCE, sizeof(void*)},  // raw-or-identity wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Packet packet(Packet::RAW_POINTERS);
        PropertyPointer p(u"", c.flags, &member, &QelBase::classInfo);
        p.serializeValue(packet);
        EXPECT_EQ(bytesOf(packet).size(), c.size);
        // Cleared so that the final check passes only if reading restores the pointer.
        member = nullptr;
        if (c.flags == 0) {  // reading an identity needs a role that knows it
            NetRole role;
            NetRole::setCurrent(&role);
            role.objects[9] = &target;
            p.serializeValue(packet);
            // The role has the target only on loan from the test, so its map is emptied before the
            // role goes out of scope.
            role.objects.clear();
        } else {
            p.serializeValue(packet);
        }
        EXPECT_EQ(member, &target);
    }
    target.objectUID = -1;
    engine.pResourceManager = nullptr;
}

TEST(Property, ObjectSerialisationCarriesMarkerAndChildReferences) {
    // Declared first so that it outlives the objects that its map refers to.
    NetRole role;
    NetRole::setCurrent(&role);
    GroupNode parent;
    parent.state = 2;
    GroupNode* registered = new GroupNode;
    registered->objectUID = 5;
    GroupNode* local = new GroupNode;  // not registered: left out of transfer packets
    GroupNode* transient = new GroupNode;
    transient->objectUID = 6;
    transient->bTransient = true;
    parent.appendChild(registered);
    parent.appendChild(local);
    parent.appendChild(transient);
    role.objects = {{5, registered}, {6, transient}};

    Packet p(Packet::TRANSFER | Packet::PERSISTENT);
    parent.netSerialize(p);
    // State 2 and a zero half float come first, then the four marker bytes. After that, 01
    // announces a child and 05 is its identity, and 00 ends the list. Neither local, which has no
    // identity, nor transient, despite its UID of 6, leaves a trace.
    EXPECT_EQ(bytesOf(p), (Bytes{0x02, 0x00, 0x00, 0xFB, 0xFC, 0xFD, 0xFE, 0x01, 0x05, 0x00}));

    GroupNode copy;
    copy.netSerialize(p);
    EXPECT_FALSE(p.hasError());
    EXPECT_EQ(copy.state, 2);
    EXPECT_EQ(copy.firstChild, registered) << "the referenced object moves under the reader";
    EXPECT_EQ(copy.lastChild, registered);
    EXPECT_EQ(parent.firstChild, local) << "and leaves its old list intact";

    // A wrong marker marks the saved data as damaged; the child list is not trusted.
    Bytes damaged = {0x02, 0x00, 0x00, 0xFB, 0xFC, 0xFD, 0xFF, 0x01, 0x05, 0x00};
    // The bytes equal the good packet except for the last marker byte, FF in place of FE. They are
    // copied in raw and the packet is then rewound, so the reader meets them as if they had
    // arrived.
    Packet bad(Packet::TRANSFER | Packet::PERSISTENT, static_cast<int32_t>(damaged.size()));
    bad.doRaw(damaged.data(), static_cast<int32_t>(damaged.size()));
    bad.rewindToRead();
    GroupNode other;
    other.netSerialize(bad);
    EXPECT_TRUE(bad.hasError());
    EXPECT_EQ(other.firstChild, nullptr);

    // An object cannot be read in as a child of itself or of its own subtree.
    Packet loop(Packet::TRANSFER);
    QelBase* self = registered;
    uint8_t one = 1;
    // Builds by hand a child list whose single entry refers to the object that will read it.
    // Accepting it would make the object its own parent and leave a loop in the tree.
    loop.doBit(one, 0);
    loop.doPointer2(self);
    loop.rewindToRead();
    registered->netSerializeChildren(loop);
    EXPECT_TRUE(loop.hasError());
    EXPECT_EQ(registered->firstChild, nullptr);

    // By now copy holds registered and parent holds transient, and both are destroyed with their
    // holders. Deleting an object that still has a UID can be fatal while network deletion is
    // active, so the UIDs go back to -1 first.
    for (QelBase* o : {static_cast<QelBase*>(registered), static_cast<QelBase*>(transient)}) o->objectUID = -1;
    NetRole::setCurrent(nullptr);
}

TEST(Property, QelBasePointerMovesItsObjectAfterTheChildren) {
    NetRole role;
    NetRole::setCurrent(&role);
    QelBasePointer holder;
    GroupNode target;
    target.objectUID = 4;
    role.objects[4] = &target;
    holder.pObject = &target;
    Packet p(Packet::TRANSFER);
    holder.netSerializeChildren(p);
    EXPECT_EQ(bytesOf(p), (Bytes{0x00, 0x04}));  // no children, then the object
    QelBasePointer copy;
    // The same packet is read by a second holder, with role.objects[4] turning the identity back
    // into the pointer.
    copy.netSerializeChildren(p);
    EXPECT_EQ(copy.pObject, &target);
    std::unique_ptr<PropertyContainer> c(holder.createPropertyContainer());
    EXPECT_EQ(static_cast<Property*>(c->lastChild)->describe(), u"pObject:QelBase4");
    target.objectUID = -1;
    NetRole::setCurrent(nullptr);
}
