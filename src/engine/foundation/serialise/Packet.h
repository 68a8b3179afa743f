#pragma once
// The engine's one serialiser, for saved games and network messages. Every transfer operation writes its
// variable while the packet is writing and reads into it once the packet has been rewound to read, so a
// sequence of calls is written once and serves both directions. The stream carries no tags or lengths of
// its own: it is the primitives in call order, with single bits packed into bit bytes reserved in place.
//
// Reading never passes the written data: a read beyond the end, a varint longer than five bytes or (in a
// persistent packet) a reference that names nothing sets a sticky error flag; from then on every read
// yields zero, an empty text or null, and the caller tests hasError() before trusting what it read.
// Writing grows the buffer as needed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/objects/QelBase.h"

class ClassInfo;

class Packet : public QelBase {
public:
    // Packet flags, fixed at construction.
    enum : uint32_t {
        TRANSFER = 1,      // only registered children travel; properties with flag 1 stay behind
        RAW_POINTERS = 2,  // the raw-or-identity pointer operation sends addresses
        PERSISTENT = 4,    // class identities as name hashes, object markers; a saved game
    };
    static constexpr int DEFAULT_CAPACITY = 262144;
    // The longest text in UTF-8 bytes (exclusive) that doUString carries.
    static constexpr uint32_t BUFFERSIZE = 1024;

    // A writing packet with room for capacity bytes (a negative capacity means 256 KB).
    explicit Packet(uint32_t flags = 0, int32_t capacity = -1);

    // Switches from writing to reading the bytes written so far; fatal when already reading.
    void rewindToRead();

    uint32_t getFlags() const { return flags; }
    bool isWriting() const { return bWriting; }
    bool isPersistent() const { return (flags & PERSISTENT) != 0; }
    // True once a read went wrong (see the file comment); it stays set.
    bool hasError() const { return bError; }
    // Marks the data read as damaged (for checks made by callers, such as object markers).
    void setError() { bError = true; }
    // Readable bytes: the capacity while writing, the bytes written once reading.
    int32_t getSize() const { return size; }
    // The buffer's size in bytes.
    int32_t getCapacity() const { return static_cast<int32_t>(buffer.size()); }
    // Offset of the next byte to write or read.
    int32_t getPosition() const { return cursor; }
    // The buffer; after rewindToRead its first getSize() bytes are the written data.
    const uint8_t* getData() const { return buffer.data(); }

    // Signed varint (sign in bit 6 of the first byte).
    void doInt(int32_t& value);
    // Unsigned varint (LEB128).
    void doUInt(uint32_t& value);
    // Half float: 2 bytes, exponent bias 112, mantissa cut to 10 bits; writing clamps, never changes value.
    void doFloat16(float& value);
    // Bit bitNumber (0-7) of value, in the open bit byte or a new one reserved at the cursor.
    void doBit(uint8_t& value, int bitNumber);
    // Bits 0 to count-1 of value (count 1-8), lowest first.
    void doBits(uint8_t& value, int count);
    // byteCount bytes copied as they are; a short read zero-fills the rest.
    void doRaw(void* data, int32_t byteCount);
    // A 32-bit value as 4 little-endian bytes.
    void doRaw32(uint32_t& value);
    void doRaw32(int32_t& value);
    void doRaw32(float& value);
    // Three 32-bit floats, in order.
    void doRaw3(float* xyz);
    // A text as UTF-8 behind its byte length; maxLength (characters, -1 for no limit) is checked on reading.
    void doUString(std::u16string& text, int32_t maxLength = -1);
    // A class record: its name hash in persistent packets, else its id.
    void doClassID(const ClassInfo*& record);
    // An object reference by objectUID (0 for null); true when the transferred reference is not null and,
    // when reading, names an object.
    virtual bool doPointer2(QelBase*& object);
    // The raw address in a RAW_POINTERS packet (meaningful in this process only), else doPointer2.
    void doPointer(QelBase*& object);
    // A resource by its resource-manager name; the empty name for null.
    void doResourcePointer2(QelBase*& object);

    // Cleared (the default) lets RAW_POINTERS packets send addresses; set, they send object references.
    uint8_t bNoRawPointers = 0;

private:
    // Makes room for n more bytes at the cursor and returns where they go.
    uint8_t* reserve(int32_t n);
    // The n bytes at the cursor, moving past them; null (error flag set) when fewer than n are left.
    const uint8_t* take(int32_t n);
    uint32_t readVarint(uint8_t& first);
    // Reports input that names nothing: the error flag in a persistent packet, else fatal.
    void failRead(const char* method, const std::u16string& message, bool assertion);
    // Advances to the next bit; false when reading found no bit byte.
    bool nextBit();

    uint32_t flags;
    bool bWriting = true;
    bool bError = false;
    int32_t bitByte = -1;  // offset of the open bit byte; -1 when none
    uint8_t bitMask = 0;
    uint32_t bitIndex = 0;
    int32_t size;
    std::vector<uint8_t> buffer;
    int32_t cursor = 0;
};
