/*
 * Moves values between variables and a byte buffer, with the direction decided by bWriting.
 * Writers obtain room through reserve, readers obtain bytes through take, and the larger
 * operations are built from the varint, raw and bit primitives. All of them share one cursor,
 * while single bits go to a separately remembered bit byte that may lie behind it. A packet is
 * filled first, then rewindToRead is called once, and the same calls must follow in the same
 * order. A failed take sets bError, which makes the later ones fail too.
 */
#include "engine/foundation/serialise/Packet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/replication/NetRole.h"
#include "engine/foundation/text/TextUtils.h"

namespace {

// Every text byte is XOR-ed with this in both directions; it only keeps texts from being read off a saved
// game at a glance and is no protection.
constexpr uint8_t STRING_MASK = 0x5A;

// A 32-bit value needs at most this many varint bytes.
constexpr int MAX_VARINT_BYTES = 5;

// Nearest values a half float carries (writing clamps to them).
constexpr float HALF_SMALLEST = 3.1e-5f;
constexpr float HALF_LARGEST = 130000.0f;

uint16_t floatToHalf(float value) {
    // NaN and both zeros become pattern 0, so the sign of -0 is lost.
    if (value == 0.0f || std::isnan(value)) return 0;
    if (value > 0.0f)
        value = value < HALF_SMALLEST ? HALF_SMALLEST : (value > HALF_LARGEST ? HALF_LARGEST : value);
    else
        value = value > -HALF_SMALLEST ? -HALF_SMALLEST : (value < -HALF_LARGEST ? -HALF_LARGEST : value);
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // The clamps keep the biased exponent within 112..143, so it fits five bits after removing 112.
    const uint32_t sign = bits >> 31;
    // For 1.0f the biased exponent is 127, which gives 15 here and the pattern 0x3C00.
    const uint32_t exponent = ((bits >> 23) & 0xFF) - 112;
    // The 13 low mantissa bits are cut off, not rounded, so values move toward zero.
    const uint32_t mantissa = (bits >> 13) & 0x3FF;
    return static_cast<uint16_t>(sign << 15 | exponent << 10 | mantissa);
}

float halfToFloat(uint16_t half) {
    // Pattern 0 would otherwise decode as 2^-15. The writer never produces it for a nonzero value,
    // because its lower clamp of 3.1e-5 already has mantissa 16.
    if (half == 0) return 0.0f;
    const uint32_t bits = static_cast<uint32_t>(half >> 15) << 31 | (((half >> 10) & 0x1Fu) + 112) << 23 |
                          static_cast<uint32_t>(half & 0x3FF) << 13;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

}  // namespace

Packet::Packet(uint32_t flags, int32_t capacity)
    : flags(flags), size(capacity < 0 ? DEFAULT_CAPACITY : capacity), buffer(static_cast<size_t>(size)) {}

void Packet::rewindToRead() {
    QEL_ASSERT("Packet::rewindToRead", bWriting);
    // From here size marks the end of the written data, so take cannot reach the unused rest of
    // the buffer.
    size = cursor;
    cursor = 0;
    // With no bit byte open and an empty mask, the first bit read takes a new byte, just as the
    // first bit written did.
    bitByte = -1;
    bitMask = 0;
    bitIndex = 0;
    bWriting = false;
}

// The returned pointer holds only until the next reserve, which may move the buffer.
uint8_t* Packet::reserve(int32_t n) {
    const size_t needed = static_cast<size_t>(cursor) + static_cast<size_t>(n);
    if (needed > buffer.size()) {
        // Grow geometrically; the open bit byte is an offset, so it survives the move.
        buffer.resize(std::max(needed, buffer.size() * 2));
        size = static_cast<int32_t>(buffer.size());
    }
    uint8_t* at = buffer.data() + cursor;
    cursor += n;
    return at;
}

const uint8_t* Packet::take(int32_t n) {
    // Comparing n with the bytes left avoids an overflow in cursor + n. A failed take leaves the
    // cursor where it was.
    if (bError || n > size - cursor) {
        bError = true;
        return nullptr;
    }
    const uint8_t* at = buffer.data() + cursor;
    cursor += n;
    return at;
}

void Packet::failRead(const char* method, const std::u16string& message, bool assertion) {
    // A saved game that names nothing is damaged data and counts as such; a peer's message that does is
    // fatal, as a broken session cannot continue.
    if (isPersistent()) {
        bError = true;
        return;
    }
    if (assertion) ErrorManager::assertionFailed(method, message.c_str(), __FILE__, __LINE__);
    ErrorManager::fatal(method, message, __FILE__, __LINE__);
}

uint32_t Packet::readVarint(uint8_t& first) {
    // Gathers the 7-bit groups after the first byte, least significant first; the first byte's low 7 bits
    // are handed back for the caller to interpret.
    first = 0;
    const uint8_t* b = take(1);
    if (!b) return 0;
    first = *b;
    uint32_t rest = 0;
    bool more = (first & 0x80) != 0;
    for (int i = 1; more; ++i) {
        // i = 4 is the fifth and last byte allowed; if that one still announces another, the
        // varint counts as damaged.
        b = i < MAX_VARINT_BYTES ? take(1) : nullptr;
        if (!b) {
            bError = true;
            first = 0;
            return 0;
        }
        // The second byte lands at bit 0 of rest; the caller shifts rest above the bits it keeps
        // from the first byte, 6 in doInt and 7 in doUInt.
        rest |= static_cast<uint32_t>(*b & 0x7F) << (7 * (i - 1));
        more = (*b & 0x80) != 0;
    }
    return rest;
}

void Packet::doInt(int32_t& value) {
    if (bWriting) {
        // The magnitude as unsigned, so -2^31 is carried as well.
        uint32_t m = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        // The first byte has room for six bits of magnitude beside the sign and the continuation
        // bit. 100 is 1 * 64 + 36 and goes out as 0xA4 0x01, -100 as 0xE4 0x01.
        uint8_t first = static_cast<uint8_t>((m & 0x3F) | (value < 0 ? 0x40 : 0));
        m >>= 6;
        *reserve(1) = static_cast<uint8_t>(first | (m ? 0x80 : 0));
        while (m) {
            const uint8_t group = static_cast<uint8_t>(m & 0x7F);
            m >>= 7;
            *reserve(1) = static_cast<uint8_t>(group | (m ? 0x80 : 0));
        }
        return;
    }
    uint8_t first;
    const uint32_t rest = readVarint(first);
    const uint32_t magnitude = rest << 6 | (first & 0x3F);
    // Negating as unsigned also restores -2^31, whose magnitude does not fit an int32_t.
    value = static_cast<int32_t>((first & 0x40) ? 0u - magnitude : magnitude);
}

void Packet::doUInt(uint32_t& value) {
    if (bWriting) {
        uint32_t m = value;
        // The body runs at least once, so 0 still takes one byte. 300 goes out as 0xAC 0x02.
        do {
            const uint8_t group = static_cast<uint8_t>(m & 0x7F);
            m >>= 7;
            *reserve(1) = static_cast<uint8_t>(group | (m ? 0x80 : 0));
        } while (m);
        return;
    }
    uint8_t first;
    const uint32_t rest = readVarint(first);
    value = rest << 7 | (first & 0x7F);
}

void Packet::doFloat16(float& value) {
    if (bWriting) {
        const uint16_t half = floatToHalf(value);
        uint8_t* at = reserve(2);
        at[0] = static_cast<uint8_t>(half);
        at[1] = static_cast<uint8_t>(half >> 8);
        return;
    }
    const uint8_t* at = take(2);
    value = at ? halfToFloat(static_cast<uint16_t>(at[0] | at[1] << 8)) : 0.0f;
}

bool Packet::nextBit() {
    // The mask becomes 0 once bit 7 has been used, and it also starts at 0, so both cases open a
    // new byte below.
    bitMask = static_cast<uint8_t>(bitMask << 1);
    ++bitIndex;
    if (bitMask != 0) return bitByte >= 0;
    // All bits of the open byte are used (or none is open): a new bit byte goes where the cursor is.
    bitMask = 1;
    bitIndex = 0;
    if (bWriting) {
        *reserve(1) = 0;
        // Kept until its eight bits are used, even when other values are written in between: a
        // later bit goes back into this byte, ahead of those values. Reading follows the same
        // rule, so the call order has to match.
        bitByte = cursor - 1;
        return true;
    }
    // After a failed take bitByte stays -1, so the following bits report failure without touching
    // the buffer.
    bitByte = take(1) ? cursor - 1 : -1;
    return bitByte >= 0;
}

void Packet::doBit(uint8_t& value, int bitNumber) {
    const bool open = nextBit();
    if (bWriting) {
        // The new byte starts at 0, so OR is enough. Bit 2 of value stored as sixth bit of the
        // byte moves from position 2 to position 5.
        buffer[bitByte] |= static_cast<uint8_t>(((value >> bitNumber) << bitIndex) & bitMask);
        return;
    }
    // Cleared before the test, so a failed read yields 0 for this bit and leaves the other bits of
    // value alone.
    value = static_cast<uint8_t>(value & ~(1u << bitNumber));
    if (open && !bError && (buffer[bitByte] & bitMask)) value = static_cast<uint8_t>(value | 1u << bitNumber);
}

void Packet::doBits(uint8_t& value, int count) {
    for (int b = 0; b < count; ++b) doBit(value, b);
}

void Packet::doRaw(void* data, int32_t byteCount) {
    if (byteCount <= 0) return;
    if (bWriting) {
        std::memcpy(reserve(byteCount), data, static_cast<size_t>(byteCount));
        return;
    }
    const uint8_t* at = take(byteCount);
    if (at)
        std::memcpy(data, at, static_cast<size_t>(byteCount));
    else
        std::memset(data, 0, static_cast<size_t>(byteCount));
}

void Packet::doRaw32(uint32_t& value) {
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // When reading, doRaw overwrites the bytes taken from the old value, or zeroes them on
    // failure.
    doRaw(bytes, 4);
    if (!bWriting)
        value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void Packet::doRaw32(int32_t& value) {
    uint32_t bits = static_cast<uint32_t>(value);
    doRaw32(bits);
    value = static_cast<int32_t>(bits);
}

void Packet::doRaw32(float& value) {
    uint32_t bits;
    // The float travels as its exact bit pattern, so NaN and -0 survive here, unlike in doFloat16.
    std::memcpy(&bits, &value, 4);
    doRaw32(bits);
    if (!bWriting) std::memcpy(&value, &bits, 4);
}

void Packet::doRaw3(float* xyz) {
    for (int i = 0; i < 3; ++i) doRaw32(xyz[i]);
}

void Packet::doUString(std::u16string& text, int32_t maxLength) {
    if (bWriting) {
        std::string utf8 = wstringToUtf8(text);
        uint32_t length = static_cast<uint32_t>(utf8.size());
        // The reader rejects such a length, so the writer must not produce it.
        QEL_ASSERT("Packet::doUString", length < BUFFERSIZE);
        doUInt(length);
        // Masks the local UTF-8 copy; the caller's text is not touched.
        for (char& c : utf8) c = static_cast<char>(c ^ STRING_MASK);
        doRaw(utf8.data(), static_cast<int32_t>(length));
        return;
    }
    text.clear();
    uint32_t length = 0;
    doUInt(length);
    if (length >= BUFFERSIZE) return failRead("Packet::doUString", u"length < BUFFERSIZE", true);
    const uint8_t* at = take(static_cast<int32_t>(length));
    if (!at) return;
    std::string utf8;
    // An unmasked zero byte ends the text early, yet take has already passed all length bytes, so
    // the next value is read from the right place.
    for (uint32_t i = 0; i < length && (at[i] ^ STRING_MASK) != 0; ++i)
        utf8.push_back(static_cast<char>(at[i] ^ STRING_MASK));
    text = utf8ToWString(utf8);
    // The limit counts UTF-16 units after decoding, not the bytes that were stored.
    if (maxLength >= 0 && text.length() > static_cast<size_t>(maxLength)) {
        text.clear();
        failRead("Packet::doUString", u"data->length() <= maxLength", true);
    }
}

void Packet::doClassID(const ClassInfo*& record) {
    if (bWriting) {
        if (!record) ErrorManager::assertionFailed("Packet::doClassID", u"*_class != NULL", __FILE__, __LINE__);
        uint32_t key = isPersistent() ? record->getHash() : static_cast<uint32_t>(record->getId());
        isPersistent() ? doRaw32(key) : doUInt(key);
        return;
    }
    uint32_t key = 0;
    isPersistent() ? doRaw32(key) : doUInt(key);
    const ClassRegistry& registry = ClassRegistry::instance();
    // A key beyond INT32_MAX is passed on as index -1 instead of being cast to some other negative
    // number.
    record = bError ? nullptr
                    : (isPersistent() ? registry.findClassByHash(key)
                                      : registry.getClassByIndex(key > INT32_MAX ? -1 : static_cast<int>(key)));
    if (!record && !bError) failRead("Packet::doClassID", u"*_class != NULL", true);
}

bool Packet::doPointer2(QelBase*& object) {
    if (bWriting) {
        if (!object) {
            uint32_t none = 0;
            doUInt(none);
            return false;
        }
        if (object->objectUID < 0)
            ErrorManager::assertionFailed("Packet::doPointer2", u"objectUID >= 0", __FILE__, __LINE__);
        uint32_t uid = static_cast<uint32_t>(object->objectUID);
        doUInt(uid);
        // An object whose objectUID is 0 is written exactly like null, so it is reported as null
        // as well.
        return uid != 0;
    }
    uint32_t uid = 0;
    doUInt(uid);
    // Set before the checks, so every early return leaves a null reference.
    object = nullptr;
    if (uid == 0 || bError) return false;
    // Only a network role maps identities to objects; without one no reference can be resolved.
    NetRole* role = NetRole::current;
    object = role ? role->lookupObject(static_cast<int32_t>(uid)) : nullptr;
    if (!object) {
        if (isPersistent())
            bError = true;
        else
            NetRole::objectNotFound(static_cast<int32_t>(uid));
    }
    return object != nullptr;
}

void Packet::doPointer(QelBase*& object) {
    if (!(flags & RAW_POINTERS) || bNoRawPointers) {
        // The call is virtual, so a derived packet's own reference handling applies here too.
        doPointer2(object);
        return;
    }
    // The address at the machine's pointer width: it is meaningful only inside the writing process.
    uintptr_t address = reinterpret_cast<uintptr_t>(object);
    doRaw(&address, sizeof address);
    if (!bWriting) object = bError ? nullptr : reinterpret_cast<QelBase*>(address);
}

void Packet::doResourcePointer2(QelBase*& object) {
    ResourceManager* resources = qel ? qel->pResourceManager : nullptr;
    std::u16string name;
    if (bWriting) {
        // Without a resource manager the name stays empty, and a non-null object then ends in the
        // assertion below.
        if (object && resources) name = resources->getName(object);
        if (object && name.empty())
            ErrorManager::assertionFailed("Packet::doResourcePointer2", u"s != TT(\"\")", __FILE__, __LINE__);
        doUString(name);
        return;
    }
    doUString(name);
    object = nullptr;
    if (name.empty() || bError) return;
    // From a peer a missing resource is the resource manager's fatal error; a saved game naming one is
    // damaged.
    if (resources) object = resources->find(!isPersistent(), name);
    // Also reached when there is no resource manager, so a named resource that cannot be looked up
    // does not pass as an ordinary null.
    if (!object) failRead("ResourceManager::find", format(u"Could not find resource '%s'.", name), false);
}
