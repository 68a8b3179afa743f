/*
 * Converts archive headers and directory records between bytes and structs, and checks the decoded
 * numbers against the archive's length. The byte helpers build little-endian words by shifts, so
 * neither host byte order nor alignment matters. Decoding rejects only a name without an end;
 * sizes and offsets are judged separately by the two check functions, which return a fixed message
 * or null.
 */
#include "engine/foundation/files/WadFormat.h"

#include <cstring>

namespace {

uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A deflate stream cannot expand data by more than about 1032 to 1; a larger claim is damage.
constexpr uint64_t kMaxInflateRatio = 1032;
// Beyond that technical limit, what the game's data can be: no entry holds more than the whole archive
// times this ratio, nor more than the cap, so a small damaged archive cannot ask for gigabytes.
constexpr uint64_t kMaxArchiveRatio = 64;
constexpr uint64_t kMaxEntrySize = uint64_t{64} << 20;

}  // namespace

WadHeader decodeWadHeader(const uint8_t* bytes) {
    WadHeader header;
    header.version = int32_t(readLE32(bytes));
    header.count = int32_t(readLE32(bytes + 4));
    return header;
}

void encodeWadHeader(const WadHeader& header, uint8_t* bytes) {
    writeLE32(bytes, uint32_t(header.version));
    writeLE32(bytes + 4, uint32_t(header.count));
}

bool decodeWadRecord(const uint8_t* record, WadDiskEntry& entry) {
    uint8_t name[WADDISKENTRY_FILENAME_BYTESIZE];
    std::memcpy(name, record, sizeof name);
    // An ASCII first byte gains the top bit from the mask: 'A' (0x41) is stored as 0xF4. A field
    // without that bit is taken as plain text.
    if (name[0] & 0x80)
        for (uint8_t& b : name) b ^= WAD_NAME_MASK;
    const void* zero = std::memchr(name, 0, sizeof name);
    if (!zero) return false;
    entry.name.assign(reinterpret_cast<const char*>(name), static_cast<const uint8_t*>(zero) - name);
    entry.offset = readLE32(record + 80);
    entry.size = readLE32(record + 84);
    entry.storedSize = readLE32(record + 88);
    return true;
}

void encodeWadRecord(const WadDiskEntry& entry, const uint8_t filler[WADDISKENTRY_FILENAME_BYTESIZE], uint8_t* record) {
    std::memcpy(record, filler, WADDISKENTRY_FILENAME_BYTESIZE);
    // A longer name is cut to 79 bytes so that its terminating zero still fits in the field.
    size_t length =
        entry.name.size() < WADDISKENTRY_FILENAME_BYTESIZE ? entry.name.size() : WADDISKENTRY_FILENAME_BYTESIZE - 1;
    std::memcpy(record, entry.name.data(), length);
    record[length] = 0;
    for (uint32_t i = 0; i < WADDISKENTRY_FILENAME_BYTESIZE; ++i) record[i] ^= WAD_NAME_MASK;
    writeLE32(record + 80, entry.offset);
    writeLE32(record + 84, entry.size);
    writeLE32(record + 88, entry.storedSize);
}

const char* checkWadDirectorySize(const WadHeader& header, uint64_t fileLength) {
    if (header.count < 0) return "negative record count";
    // Computed in 64 bits, because a large count times 92 would wrap in 32 bits and pass the test.
    uint64_t directoryEnd = WAD_HEADER_BYTESIZE + uint64_t(WADDISKENTRY_BYTESIZE) * uint64_t(header.count);
    if (directoryEnd > fileLength) return "directory runs past the end of the file";
    return nullptr;
}

const char* checkWadEntryBounds(const WadDiskEntry& entry, uint64_t fileLength) {
    uint64_t end = uint64_t(entry.offset) + entry.storedSize;
    if (end > fileLength) return "entry runs past the end of the file";
    if (end > uint64_t(INT32_MAX)) return "entry lies beyond the reach of a stream position";
    // Equal sizes mean the entry is stored raw, so the ratio limits concern compressed entries
    // only.
    if (entry.storedSize != entry.size) {
        if (entry.storedSize > entry.size) return "compressed entry larger than its contents";
        // The extra 64 bytes give tiny streams some slack: 10 stored bytes may claim at most 10 *
        // 1032 + 64 = 10384.
        if (entry.size > uint64_t(entry.storedSize) * kMaxInflateRatio + 64) return "impossible compressed size";
        if (entry.size > fileLength * kMaxArchiveRatio || entry.size > kMaxEntrySize)
            return "implausible compressed size";
    }
    return nullptr;
}

uint32_t wadPadding(uint64_t offset) {
    // The outer remainder turns 8 into 0 for an aligned offset: 100 gives 8 - 4 = 4, while 96
    // gives 0.
    return uint32_t((8 - offset % 8) % 8);
}
