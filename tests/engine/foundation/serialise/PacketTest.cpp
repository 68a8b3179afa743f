/*
 * Pins the wire format of Packet byte by byte and its behaviour on bad input. The same call writes
 * or reads depending on the packet's mode, so a typical test writes values, rewinds through
 * written(), then repeats the calls in the same order to read them back; reader() starts from
 * given bytes instead. Bad data ends either in a fatal exit with result 255, caught by
 * filetest::runFatal, or in the packet's error flag with an empty result. For references, classes
 * and over-long strings the PERSISTENT flag decides which.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/replication/RPC.h"
#include "engine/foundation/serialise/Packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Leaves p in reading mode at position 0, so callers can go on to read the values back from it.
// Call it once per packet at most, since a second rewind is fatal.
Bytes written(Packet& p) {
    p.rewindToRead();
    return Bytes(p.getData(), p.getData() + p.getSize());
}

// A reading packet holding bytes.
std::unique_ptr<Packet> reader(const Bytes& bytes, uint32_t flags = 0) {
    auto p = std::make_unique<Packet>(flags, static_cast<int32_t>(bytes.size()));
    // doRaw also fills its buffer when reading, so it takes a mutable pointer; the const input is
    // copied for it.
    Bytes copy = bytes;
    p->doRaw(copy.data(), static_cast<int32_t>(copy.size()));
    p->rewindToRead();
    return p;
}

// Builds a float from its exact bits, for expected values that have no handy decimal form. For
// example 0x38020000 has exponent 112 - 127 = -15 and fraction 2^-6, which is 2^-15 * (1 + 1/64).
float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

// The first byte holds a continuation bit (0x80), the sign (0x40) and the low six bits of the
// magnitude; later bytes hold seven bits each, lowest first. So 100 becomes 100 & 63 = 36 = 0x24
// with 0x80 added, giving 0xA4, then 100 >> 6 = 1. The table sits on the edges where one more byte
// is needed: 64, 8192, 2^20 and 2^27.
TEST(Packet, SignedVarintGoldenBytes) {
    const struct {
        int32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {-1, {0x41}},
        {63, {0x3F}},
        {-63, {0x7F}},
        {64, {0x80, 0x01}},
        {-64, {0xC0, 0x01}},
        {100, {0xA4, 0x01}},
        {8191, {0xBF, 0x7F}},
        {8192, {0x80, 0x80, 0x01}},
        {(1 << 20) - 1, {0xBF, 0xFF, 0x7F}},
        {1 << 20, {0x80, 0x80, 0x80, 0x01}},
        {(1 << 27) - 1, {0xBF, 0xFF, 0xFF, 0x7F}},
        {1 << 27, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {2147483647, {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {INT32_MIN, {0xC0, 0x80, 0x80, 0x80, 0x10}},  // carried as magnitude 2^31 with the sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Packet p;
        int32_t v = c.value;
        p.doInt(v);
        EXPECT_EQ(written(p), c.bytes);
        // A start value that is not in the table, so a read that stores nothing is noticed.
        int32_t back = 12345;
        auto r = reader(c.bytes);
        r->doInt(back);
        EXPECT_EQ(back, c.value);
        EXPECT_FALSE(r->hasError());
        // The read must use up exactly the bytes written, or the next value in a longer packet
        // would start in the wrong place.
        EXPECT_EQ(r->getPosition(), r->getSize());
    }
    int32_t v = 7;
    reader({0x40})->doInt(v);  // a sign without magnitude
    EXPECT_EQ(v, 0);
}

// Without a sign, all bytes carry seven bits, so one byte reaches 127 where the signed form stops
// at 63. For 300 the low seven bits are 0x2C, sent as 0xAC with the continuation bit, and 300 >> 7
// = 2 follows.
TEST(Packet, UnsignedVarintGoldenBytes) {
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Packet p;
        uint32_t v = c.value;
        p.doUInt(v);
        EXPECT_EQ(written(p), c.bytes);
        uint32_t back = 5;
        reader(c.bytes)->doUInt(back);
        EXPECT_EQ(back, c.value);
    }
}

// The half format here has no infinities: exponent 31 is an ordinary exponent, so 0x7FEF reads as
// 2^16 * (1 + 1007/1024) = 129984, and larger inputs end at the same code. Extra fraction bits are
// cut off, not rounded: 0.1 is 1.6 * 2^-4 and 0.6 * 1024 = 614.4 is stored as 614. Tiny non-zero
// values go to 0x0010 with their sign rather than to zero, while both zeros are sent as 0x0000.
TEST(Packet, HalfFloatGoldenBytesClampsAndZero) {
    const struct {
        float value;
        uint16_t half;
        float readBack;
    } cases[] = {
        {1.0f, 0x3C00, 1.0f},
        {0.5f, 0x3800, 0.5f},
        {-2.0f, 0xC000, -2.0f},
        {3.0f, 0x4200, 3.0f},
        {0.1f, 0x2E66, 0.0999755859375f},
        {1.0f / 3, 0x3555, 0.333251953125f},
        {130000.0f, 0x7FEF, 129984.0f},
        {200000.0f, 0x7FEF, 129984.0f},
        {-200000.0f, 0xFFEF, -129984.0f},
        {1e-6f, 0x0010, fromBits(0x38020000)},
        {1e-30f, 0x0010, fromBits(0x38020000)},
        {-1e-30f, 0x8010, fromBits(0xB8020000)},
        {0.0f, 0x0000, 0.0f},
        {-0.0f, 0x0000, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Packet p;
        float v = c.value;
        p.doFloat16(v);
        EXPECT_EQ(v, c.value) << "writing leaves the variable alone";
        // The half goes out low byte first.
        EXPECT_EQ(written(p), (Bytes{static_cast<uint8_t>(c.half), static_cast<uint8_t>(c.half >> 8)}));
        float back = 99.0f;
        reader({static_cast<uint8_t>(c.half), static_cast<uint8_t>(c.half >> 8)})->doFloat16(back);
        EXPECT_EQ(back, c.readBack);
    }
    float v = 1.0f;
    reader({0x00, 0x80})->doFloat16(v);  // the sign alone is the smallest negative normal
    EXPECT_EQ(v, -std::ldexp(1.0f, -15));
}

// Bits share a byte that is placed in the stream when its first bit is transferred, and later bits
// go back to fill it even after other data has followed. Reader and writer therefore agree only if
// they make the same calls in the same order.
TEST(Packet, BitBytesAreReservedWhereTheirFirstBitGoes) {
    // Nine bits with other data between them: the first bit byte sits before the int, the second where
    // the ninth bit is transferred.
    Packet p;
    uint8_t bits[9] = {1, 0, 1, 1, 0, 0, 0, 1, 1};
    int32_t five = 5, six = 6;
    p.doBit(bits[0], 0);
    p.doInt(five);
    for (int i = 1; i < 8; ++i) p.doBit(bits[i], 0);
    p.doInt(six);
    p.doBit(bits[8], 0);
    // The first eight bits, lowest first, are 1+4+8+128 = 0x8D, followed by the two ints; the
    // ninth bit opens a new byte, 0x01.
    EXPECT_EQ(written(p), (Bytes{0x8D, 0x05, 0x06, 0x01}));

    uint8_t back[9];
    std::memset(back, 0xFE, sizeof back);  // other bits stay untouched
    p.doBit(back[0], 0);
    p.doInt(five);
    for (int i = 1; i < 8; ++i) p.doBit(back[i], 0);
    p.doInt(six);
    p.doBit(back[8], 0);
    // Only bit 0 may change: 0xFE becomes 0xFF for a set bit and stays 0xFE for a clear one.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back[i], 0xFE | bits[i]) << i;
    EXPECT_FALSE(p.hasError());

    // doBits packs bits 0..count-1 lowest first, continuing in the open byte; a bit number picks the bit.
    Packet q;
    uint8_t kind = 3, flags = 0x5, high = 0x80;
    q.doBits(kind, 2);
    q.doBits(flags, 3);
    q.doBit(high, 7);
    // kind fills bits 0 and 1, flags bits 2 to 4, and bit 7 of high goes to the next free place,
    // bit 5: 0x03 + 0x14 + 0x20 = 0x37, all in one byte.
    EXPECT_EQ(written(q), (Bytes{0x03 | 0x5 << 2 | 1 << 5}));
    uint8_t k = 0, f = 0, h = 0;
    q.doBits(k, 2);
    q.doBits(f, 3);
    q.doBit(h, 7);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(f, 5);
    // The bit returns to its own number 7, not to the place it had in the packed byte.
    EXPECT_EQ(h, 0x80);
}

// Raw values have a fixed width and no length in front, unlike the varints: -2 takes four bytes,
// FE FF FF FF, and 1.0f (0x3F800000) is sent as 00 00 80 3F. A reader must know each size in
// advance.
TEST(Packet, RawValuesAreLittleEndian) {
    Packet p;
    uint32_t word = 0x11223344;
    int32_t negative = -2;
    float xyz[3] = {1.0f, -2.0f, 0.5f};
    uint8_t block[3] = {9, 8, 7};
    p.doRaw32(word);
    p.doRaw32(negative);
    p.doRaw3(xyz);
    p.doRaw(block, 3);
    EXPECT_EQ(written(p), (Bytes{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,
                                 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 9,    8,    7}));
    uint32_t w = 0;
    int32_t n = 0;
    float v[3] = {};
    uint8_t b[3] = {};
    p.doRaw32(w);
    p.doRaw32(n);
    p.doRaw3(v);
    p.doRaw(b, 3);
    EXPECT_EQ(w, word);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(v[1], -2.0f);
    EXPECT_EQ(b[2], 7);
}

TEST(Packet, StringsAreMaskedUtf8BehindTheirLength) {
    Packet p;
    std::u16string empty, text = u"A\u00e9\u4e2d";
    p.doUString(empty);
    p.doUString(text);
    Bytes bytes = written(p);
    // The length counts UTF-8 bytes, not UTF-16 units: the three units take 1 + 2 + 3 = 6 bytes.
    // The empty string is just its zero length byte.
    ASSERT_EQ(bytes.size(), 1u + 1u + 6u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 6);
    // Every byte carries the same mask, so the masked bytes differ exactly as the UTF-8 bytes do.
    const uint8_t utf8[6] = {0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[2 + i] ^ bytes[2], utf8[i] ^ utf8[0]);
    // The mask must not be zero, or the text would be sent in the clear.
    EXPECT_NE(bytes[2], utf8[0]);
    // a starts with text so that reading the empty string is seen to clear it.
    std::u16string a = u"x", b;
    p.doUString(a);
    // The maximum counts UTF-16 units, so 3 is just enough for this text although it took six
    // bytes.
    p.doUString(b, 3);
    EXPECT_EQ(a, u"");
    EXPECT_EQ(b, text);
}

// The limit of 1023 bytes is checked when writing, and the caller's own maximum when reading.
TEST(Packet, StringLimits) {
    std::u16string longest(1023, u'a');
    Packet p;
    p.doUString(longest);
    // The length 1023 is over 127, so it needs two varint bytes.
    EXPECT_EQ(written(p).size(), 2u + 1023u);
    std::u16string back;
    p.doUString(back);
    EXPECT_EQ(back, longest);

    std::string output;
    EXPECT_EQ(filetest::runFatal(
                  [] {
                      std::u16string tooLong(1024, u'a');
                      Packet w;
                      w.doUString(tooLong);
                  },
                  output),
              255);
    // Finding the text of the failed condition shows that this check ended the run and not some
    // other fatal error.
    EXPECT_NE(output.find("length < BUFFERSIZE"), std::string::npos) << output;

    // A text longer than its maximum: fatal from a peer, damage in a saved game.
    Packet tooMany;
    std::u16string four = u"abcd";
    tooMany.doUString(four);
    Bytes bytes = written(tooMany);
    EXPECT_EQ(filetest::runFatal(
                  [&] {
                      std::u16string s;
                      reader(bytes)->doUString(s, 3);
                  },
                  output),
              255);
    EXPECT_NE(output.find("data->length() <= maxLength"), std::string::npos) << output;
    auto saved = reader(bytes, Packet::PERSISTENT);
    // Filled beforehand, so the test sees that a rejected string is cleared and does not keep its
    // old value.
    std::u16string s = u"kept?";
    saved->doUString(s, 3);
    EXPECT_TRUE(saved->hasError());
    EXPECT_EQ(s, u"");
}

// A class goes as a one-byte index here in an ordinary packet and as a four-byte hash in a
// PERSISTENT one. Both forms must read back to the very same ClassInfo object, so the comparisons
// are between pointers.
TEST(Packet, ClassIdentityByIndexOrByHash) {
    ClassRegistry::instance().finalize();
    const ClassInfo* rpc = &engineClass(EngineClass::RPC);
    const ClassInfo* seed = &engineClass(EngineClass::RPCSetRandomSeed);
    Packet byIndex;
    byIndex.doClassID(rpc);
    byIndex.doClassID(seed);
    EXPECT_EQ(written(byIndex), (Bytes{29, 48}));
    const ClassInfo* a = nullptr;
    const ClassInfo* b = nullptr;
    byIndex.doClassID(a);
    byIndex.doClassID(b);
    EXPECT_EQ(a, rpc);
    EXPECT_EQ(b, seed);

    Packet byHash(Packet::PERSISTENT);
    byHash.doClassID(seed);
    EXPECT_EQ(written(byHash), (Bytes{0x1B, 0x75, 0xAD, 0xCF}));
    // a still holds rpc from the index test, so this read has to replace it.
    byHash.doClassID(a);
    EXPECT_EQ(a, seed);

    // An identity naming no record: fatal from a peer, damage in a saved game.
    std::string output;
    EXPECT_EQ(filetest::runFatal(
                  [] {
                      const ClassInfo* c;
                      reader({49})->doClassID(c);
                  },
                  output),
              255);
    EXPECT_NE(output.find("*_class != NULL"), std::string::npos) << output;
    // Four full bytes, so the failure comes from an unknown hash and not from data that ends
    // early.
    auto saved = reader({1, 2, 3, 4}, Packet::PERSISTENT);
    saved->doClassID(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_TRUE(saved->hasError());
}

// An object is sent as its objectUID in varint form and null as 0, so 300 gives AC 02. The result
// of doPointer2 tells whether the reference is non-null. Reading needs the current NetRole, whose
// map turns the identity back into a pointer.
TEST(Packet, ObjectReferences) {
    GroupNode registered, unregistered;
    registered.objectUID = 300;
    QelBase* none = nullptr;
    QelBase* ref = &registered;
    Packet p;
    EXPECT_FALSE(p.doPointer2(none));
    EXPECT_TRUE(p.doPointer2(ref));
    EXPECT_EQ(written(p), (Bytes{0x00, 0xAC, 0x02}));

    // Without a role nothing can be resolved: a saved game counts as damaged.
    auto saved = reader({0x00, 0xAC, 0x02}, Packet::TRANSFER | Packet::PERSISTENT);
    // Starts non-null so that a failed lookup is seen to store null.
    QelBase* out = &unregistered;
    EXPECT_FALSE(saved->doPointer2(out));
    EXPECT_EQ(out, nullptr);
    // A null reference is valid data, so the first read leaves the error flag clear; only the
    // identity 300, which cannot be resolved, sets it.
    EXPECT_FALSE(saved->hasError());
    EXPECT_FALSE(saved->doPointer2(out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(saved->hasError());

    // With a role the identity is looked up in its map.
    NetRole role;
    NetRole::setCurrent(&role);
    role.objects[300] = &registered;
    auto net = reader({0xAC, 0x02}, Packet::TRANSFER);
    EXPECT_TRUE(net->doPointer2(out));
    EXPECT_EQ(out, &registered);
    // The current role is shared state outside this test, and role is a local; it must be unset
    // before role is destroyed.
    NetRole::setCurrent(nullptr);
    // A negative identity means none, so the object leaves the test unregistered.
    registered.objectUID = -1;

    std::string output;
    // No role at all, and a role whose map lacks the identity, must end with the same message.
    for (bool withRole : {false, true}) {
        EXPECT_EQ(filetest::runFatal(
                      [&] {
                          NetRole other;
                          if (withRole) NetRole::setCurrent(&other);
                          QelBase* o;
                          reader({0x07}, Packet::TRANSFER)->doPointer2(o);
                      },
                      output),
                  255);
        EXPECT_NE(output.find("Could not find object ID 7"), std::string::npos) << output;
    }
    EXPECT_EQ(filetest::runFatal(
                  [&] {
                      // unregistered was never given an identity, and writing such an object is
                      // fatal because a reader could not find it.
                      QelBase* o = &unregistered;
                      Packet w;
                      w.doPointer2(o);
                  },
                  output),
              255);
    EXPECT_NE(output.find("objectUID >= 0"), std::string::npos) << output;
}

// With RAW_POINTERS the packet carries the address itself, which has meaning only inside the
// running process. Otherwise, or when bNoRawPointers is set, doPointer falls back to the identity.
TEST(Packet, RawOrIdentityPointer) {
    GroupNode object;
    object.objectUID = 5;
    QelBase* ref = &object;
    Packet identity;  // without flag 2 the reference goes by identity
    identity.doPointer(ref);
    EXPECT_EQ(written(identity), (Bytes{0x05}));

    Packet raw(Packet::RAW_POINTERS);
    raw.doPointer(ref);
    raw.rewindToRead();
    // The size in bytes shows that the address was stored, since identity 5 would take just one
    // byte.
    EXPECT_EQ(raw.getSize(), static_cast<int32_t>(sizeof(void*)));
    QelBase* back = nullptr;
    raw.doPointer(back);
    EXPECT_EQ(back, &object);

    Packet off(Packet::RAW_POINTERS);
    // This switch outranks the RAW_POINTERS flag given to the constructor.
    off.bNoRawPointers = 1;
    off.doPointer(ref);
    EXPECT_EQ(written(off), (Bytes{0x05}));
    object.objectUID = -1;
}

// Resources are sent by name as a masked string and looked up in the engine's ResourceManager when
// read. The empty name stands for null.
TEST(Packet, ResourceReferences) {
    Qel engine;
    ResourceManager resources;
    engine.pResourceManager = &resources;
    GroupNode texture, nameless;
    engine.pResourceManager->addResource(&texture, u"ab");
    QelBase* ref = &texture;
    QelBase* none = nullptr;
    Packet p;
    p.doResourcePointer2(ref);
    p.doResourcePointer2(none);
    Bytes bytes = written(p);
    // One length byte and two characters for the name, then a single zero length for the null
    // reference.
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[3], 0);
    QelBase* a = nullptr;
    // Starts non-null, so the null read from the packet has to overwrite it.
    QelBase* b = &nameless;
    p.doResourcePointer2(a);
    p.doResourcePointer2(b);
    EXPECT_EQ(a, &texture);
    EXPECT_EQ(b, nullptr);

    std::string output;
    EXPECT_EQ(filetest::runFatal(
                  [&] {
                      // An object without a name would be written as the empty string and read
                      // back as null, so writing it is fatal.
                      QelBase* o = &nameless;
                      Packet w;
                      w.doResourcePointer2(o);
                  },
                  output),
              255);
    EXPECT_NE(output.find("s != TT(\"\")"), std::string::npos) << output;

    // A name that no resource carries: fatal from a peer, damage in a saved game.
    Packet unknown(Packet::PERSISTENT);
    std::u16string gone = u"gone";
    unknown.doUString(gone);
    // written() also turns unknown into a reading packet, which is used below as the saved game;
    // the copied bytes feed the peer case.
    Bytes named = written(unknown);
    EXPECT_EQ(filetest::runFatal(
                  [&] {
                      QelBase* o;
                      reader(named)->doResourcePointer2(o);
                  },
                  output),
              255);
    EXPECT_NE(output.find("Could not find resource 'gone'."), std::string::npos) << output;
    QelBase* o = &texture;
    unknown.doResourcePointer2(o);
    EXPECT_EQ(o, nullptr);
    EXPECT_TRUE(unknown.hasError());
    // Locals are destroyed in reverse order, so resources goes before engine; clearing the pointer
    // keeps engine from holding a destroyed manager.
    engine.pResourceManager = nullptr;
}

// A packet goes from writing to reading once. The rewind fixes the size at what was written, not
// at the capacity, and a second rewind is fatal.
TEST(Packet, RewindSwitchesOnce) {
    Packet p(0, 4);
    uint8_t ten[10] = {};
    p.doRaw(ten, 10);  // writing beyond the capacity grows the buffer
    EXPECT_GE(p.getCapacity(), 10);
    p.rewindToRead();
    EXPECT_EQ(p.getSize(), 10);
    EXPECT_EQ(p.getPosition(), 0);
    EXPECT_FALSE(p.isWriting());
    std::string output;
    EXPECT_EQ(filetest::runFatal([&] { p.rewindToRead(); }, output), 255);
    EXPECT_NE(output.find("bWriting"), std::string::npos) << output;

    // Growth must also work from a capacity of zero, where doubling alone would get nowhere.
    Packet empty(0, 0);
    int32_t v = 70000;
    empty.doInt(v);
    empty.rewindToRead();
    v = 0;
    empty.doInt(v);
    EXPECT_EQ(v, 70000);
    EXPECT_EQ(Packet().getCapacity(), 262144);
}

TEST(Packet, TruncatedReadsSetTheErrorFlagAndYieldZeros) {
    // Each operation reads from a packet that ends too early; it must stay inside the data (the sanitizer
    // watches), yield a zero value and leave the flag set for every later read.
    const struct {
        const char* what;
        Bytes bytes;
        // Gives each target a non-zero start value, reads, and returns true if the target was
        // cleared.
        std::function<bool(Packet&)> readIsZero;
    } cases[] = {
        {"int",
         {0x80},
         [](Packet& p) {
             int32_t v = 1;
             p.doInt(v);
             return v == 0;
         }},
        {"uint",
         {0xFF, 0xFF},
         [](Packet& p) {
             uint32_t v = 1;
             p.doUInt(v);
             return v == 0;
         }},
        {"varint over five bytes",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         [](Packet& p) {
             // The sixth byte is present, so the error comes from the five-byte limit of a varint
             // and not from the end of the data.
             uint32_t v = 1;
             p.doUInt(v);
             return v == 0;
         }},
        {"signed over five bytes",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
         [](Packet& p) {
             int32_t v = 1;
             p.doInt(v);
             return v == 0;
         }},
        {"half",
         {0x00},
         [](Packet& p) {
             float v = 1;
             p.doFloat16(v);
             return v == 0.0f;
         }},
        {"raw32",
         {1, 2, 3},
         [](Packet& p) {
             // Three of the four bytes are there, but no partly built value may come out.
             uint32_t v = 1;
             p.doRaw32(v);
             return v == 0;
         }},
        {"raw",
         {1, 2},
         [](Packet& p) {
             // Two bytes could be copied, yet the whole block must be zero: a short read gives all
             // or nothing.
             uint8_t b[4] = {9, 9, 9, 9};
             p.doRaw(b, 4);
             return b[0] == 0 && b[3] == 0;
         }},
        {"bit",
         {},
         [](Packet& p) {
             uint8_t v = 0xFF;
             p.doBit(v, 3);
             // Only bit 3 is cleared, 0xFF - 0x08 = 0xF7; the other bits belong to the caller.
             return v == 0xF7;
         }},
        {"string length",
         {},
         [](Packet& p) {
             std::u16string s = u"x";
             p.doUString(s);
             return s.empty();
         }},
        {"string bytes",
         {0x05, 0x11},
         [](Packet& p) {
             // The length promises five bytes and one follows.
             std::u16string s = u"x";
             p.doUString(s);
             return s.empty();
         }},
        {"class",
         {},
         [](Packet& p) {
             const ClassInfo* c = &RPC::classInfo;
             p.doClassID(c);
             return !c;
         }},
        {"reference",
         {},
         [](Packet& p) {
             QelBase* o = nullptr;
             return !p.doPointer2(o) && !o;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = reader(c.bytes);
        EXPECT_TRUE(c.readIsZero(*p));
        EXPECT_TRUE(p->hasError());
        EXPECT_LE(p->getPosition(), p->getSize());
        // Starts at 1 so that the zero must come from the read. The flag is sticky: whatever bytes
        // are left, a later read yields zero.
        int32_t later = 1;
        p->doInt(later);
        EXPECT_EQ(later, 0);
        EXPECT_TRUE(p->hasError());
    }
}
