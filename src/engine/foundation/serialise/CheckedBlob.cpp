/*
 * Packs a record into a checked file image and turns such an image back into the record. pack
 * compresses and then digests, while unpack verifies the digest before it looks at the length or
 * inflates anything. data serves both directions, so the last call decides whether it holds an
 * image or a record. readFile adds a size limit and a failure reason around unpack; writeFile
 * stores data as it stands.
 */
#include "engine/foundation/serialise/CheckedBlob.h"

#include <cstring>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/serialise/Compression.h"
#include "engine/foundation/serialise/MD5.h"
#include "engine/foundation/text/FixedString.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/AtomicFile.h"

namespace {

// Layout in bytes: tag 0 to 31, version 32 to 47, digest 48 to 63, record length 64 to 67, zlib
// stream from 68.
constexpr uint32_t kTagOffset = 0;
constexpr uint32_t kVersionOffset = 32;
constexpr uint32_t kDigestOffset = 48;
constexpr uint32_t kHeaderSize = 64;  // the packed part (length, stream) starts here
constexpr uint32_t kStreamOffset = 68;

// Works byte by byte, so the file format depends on neither the host's byte order nor the
// pointer's alignment.
uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void CheckedBlob::clear() {
    failure = nullptr;
    data.clear();
    data.shrink_to_fit();
    size = 0;
}

bool CheckedBlob::pack(const uint8_t* record, uint32_t length, int32_t key) {
    // Empties data first, so record must not point into this blob's own data.
    clear();
    if (length == 0) return false;
    std::vector<uint8_t> stream;
    if (!zlibCompress(record, length, stream)) return false;
    std::vector<uint8_t> image(kStreamOffset + stream.size(), 0);
    FixedString<32> tag(u"Vivadevi");
    FixedString<16> version(u"1.47");
    std::memcpy(image.data() + kTagOffset, tag.bytes, 32);
    std::memcpy(image.data() + kVersionOffset, version.bytes, 16);
    writeLE32(image.data() + kHeaderSize, length);
    std::memcpy(image.data() + kStreamOffset, stream.data(), stream.size());
    // Computed last because it covers everything from offset 64 on, the record length as well as
    // the stream.
    MD5Digest digest =
        MD5Digest::computeKeyed(uint32_t(key), image.data() + kHeaderSize, uint32_t(image.size() - kHeaderSize));
    std::memcpy(image.data() + kDigestOffset, digest.bytes, 16);
    data = std::move(image);
    size = uint32_t(data.size());
    return true;
}

bool CheckedBlob::unpack(const uint8_t* bytes, int32_t length, int32_t key, uint32_t expectedSize) {
    clear();
    // What follows the header: an image of exactly 64 bytes gives 0 and is refused.
    int32_t n = length - int32_t(kHeaderSize);
    if (length < 0 || n <= 0) return false;
    MD5Digest stored;
    std::memcpy(stored.bytes, bytes + kDigestOffset, 16);
    if (!MD5Digest::equals(stored, MD5Digest::computeKeyed(uint32_t(key), bytes + kHeaderSize, uint32_t(n))))
        return false;
    // The length field needs 4 bytes, so 1 to 3 bytes after the header fail here even with a
    // matching digest.
    if (n < 4) return false;
    uint32_t recordLength = readLE32(bytes + kHeaderSize);
    // With expectedSize 0, any length up to 1048576 passes; otherwise only the exact length does.
    if (expectedSize ? recordLength != expectedSize : recordLength > kMaxRecordSize) {
        failure = u"has the wrong size";
        return false;
    }
    std::vector<uint8_t> record(recordLength);
    uint32_t inflated = 0;
    // The stream must fill the record exactly; one that inflates to fewer bytes is refused too.
    if (!zlibUncompress(bytes + kStreamOffset, uint32_t(n - 4), record.data(), recordLength, inflated) ||
        inflated != recordLength)
        return false;
    data = std::move(record);
    size = recordLength;
    return true;
}

void CheckedBlob::writeFile(const std::u16string& path) {
    // Writes whatever data holds, which is a container image only after pack; after unpack it
    // would be the bare record.
    if (data.empty()) return;
    std::string error;
    if (platform::writeFileAtomically(wstringToSystemUtf8(path), data.data(), data.size(), error)) return;
    logMethod("CheckedBlob::writeFile", format(u"Failed to write '%s': %s", path, systemUtf8ToWString(error)));
    noteUserDataNotKept(path, systemUtf8ToWString(error));
}

bool CheckedBlob::readFile(int32_t key, const std::u16string& path, uint32_t expectedSize) {
    clear();
    DiskFile file(path, 1);
    // The reason is set ahead of each step, so the early returns below leave the right one behind.
    failure = u"cannot be read";
    if (!file.bOpen) return false;
    // Anything larger than the biggest acceptable record could ever pack into is not ours.
    uint64_t limit = expectedSize ? expectedSize : kMaxRecordSize;
    failure = u"has the wrong size";
    // The slack allows for a stream longer than its record: a limit of 1000 accepts files up to 68
    // + 1000 + 1 + 64 = 1133 bytes.
    if (file.size > kStreamOffset + limit + limit / 1000 + 64) return false;
    std::vector<uint8_t> bytes(file.size);
    failure = u"cannot be read";
    if (file.read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size())) return false;
    if (unpack(bytes.data(), int32_t(bytes.size()), key, expectedSize)) return true;
    // unpack clears the reason on entry and sets one only for a wrong length, so its other
    // failures, such as a digest mismatch, get this general one.
    if (!failure) failure = u"is damaged";
    return false;
}
