#pragma once
// On-disk layout of WAD data archives: an 8-byte header (version, record count), a directory of 92-byte
// records (80-byte name field, offset, size, stored size; little-endian) and the entries' bytes, each at
// an 8-byte boundary, stored raw or as a zlib stream.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t WAD_VERSION = 2;
constexpr uint32_t WAD_HEADER_BYTESIZE = 8;
constexpr uint32_t WADDISKENTRY_FILENAME_BYTESIZE = 80;
constexpr uint32_t WADDISKENTRY_BYTESIZE = 92;
// XOR mask for the name fields; it only keeps names from showing in a plain dump and is not security.
// Its top bit is set so that every scrambled name (names start with an ASCII character) is recognised.
constexpr uint8_t WAD_NAME_MASK = 0xB5;

// One directory record; the name as its UTF-8 bytes.
struct WadDiskEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t storedSize = 0;
};

struct WadHeader {
    int32_t version = 0;
    int32_t count = 0;
};

// Reads the 8 header bytes.
WadHeader decodeWadHeader(const uint8_t* bytes);
// Writes the 8 header bytes.
void encodeWadHeader(const WadHeader& header, uint8_t* bytes);

// Decodes one 92-byte record, unscrambling the name field when its first byte has the top bit set.
// Returns false when the name field holds no zero byte.
bool decodeWadRecord(const uint8_t* record, WadDiskEntry& entry);
// Encodes one record: the name (shorter than 80 bytes) and its zero, filler bytes after it, all 80
// name bytes scrambled, then offset, size and stored size.
void encodeWadRecord(const WadDiskEntry& entry, const uint8_t filler[WADDISKENTRY_FILENAME_BYTESIZE], uint8_t* record);

// Why a header or directory cannot be trusted against the archive's length; null when it can.
const char* checkWadDirectorySize(const WadHeader& header, uint64_t fileLength);
const char* checkWadEntryBounds(const WadDiskEntry& entry, uint64_t fileLength);

// Zero bytes needed before an entry that would start at offset, so that it starts at a multiple of 8.
uint32_t wadPadding(uint64_t offset);
