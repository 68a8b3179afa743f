#pragma once
// The container of the player's user-data files: a 64-byte header (product tag, version, MD5 digest over a
// caller's key and the rest of the file), the record's length and the record as a zlib stream. A file that
// fails any check is treated as absent.
#include <cstdint>
#include <string>
#include <vector>

class CheckedBlob {
public:
    // Largest record unpacked when the caller gives no expected size; the game's records are far smaller.
    static constexpr uint32_t kMaxRecordSize = 1u << 20;

    CheckedBlob() = default;
    virtual ~CheckedBlob() = default;

    // Packs the record into a container image in data; false (data empty) for an empty record or when
    // compression fails.
    bool pack(const uint8_t* record, uint32_t length, int32_t key);
    // Checks and unpacks a container image into data. expectedSize, when not 0, is the only record length
    // accepted (else at most kMaxRecordSize); it is checked before anything is allocated. False (data
    // empty) on a short image, a digest mismatch, a wrong length or a stream that does not inflate.
    bool unpack(const uint8_t* bytes, int32_t length, int32_t key, uint32_t expectedSize = 0);
    // Replaces the file with data (temporary file and rename); does nothing when empty; a failure is logged.
    void writeFile(const std::u16string& path);
    // Reads the file and unpacks it (see unpack); false when it cannot be read or fails a check.
    bool readFile(int32_t key, const std::u16string& path, uint32_t expectedSize = 0);

    std::vector<uint8_t> data;  // after pack the container image, after unpack the record
    // Why the last readFile or unpack failed, for the log; null after success.
    const char16_t* failure = nullptr;
    uint32_t size = 0;

private:
    void clear();
};
