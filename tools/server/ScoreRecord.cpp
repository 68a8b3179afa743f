#include "ScoreRecord.h"

#include <cstring>

#include "engine/foundation/MD5.h"

namespace {

uint32_t readU32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

int64_t readI64(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return int64_t(v);
}

// A zero-terminated text in a fixed field; the field's whole width when it has no zero.
std::string fixedText(const std::string& b, size_t at, size_t width) {
    const std::string field = b.substr(at, width);
    return field.substr(0, field.find('\0'));
}

}  // namespace

bool isCleanText(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t lead = uint8_t(bytes[i]);
        size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) return false;
        for (size_t k = 1; k < length; ++k)
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::array<uint8_t, 16> ScoreRecord::sign(const std::string& record, uint32_t uploadKey) {
    std::string unsigned_ = record;
    std::memset(unsigned_.data(), 0, std::min<size_t>(16, unsigned_.size()));
    const MD5Digest digest = MD5Digest::computeKeyed(uploadKey, unsigned_.data(), uint32_t(unsigned_.size()));
    std::array<uint8_t, 16> out{};
    std::memcpy(out.data(), digest.bytes, 16);
    return out;
}

ScoreRecord::Check ScoreRecord::parse(const std::string& bytes, uint32_t uploadKey) {
    if (bytes.size() != kSize) return Check::WrongSize;
    const std::array<uint8_t, 16> digest = sign(bytes, uploadKey);
    if (std::memcmp(digest.data(), bytes.data(), 16) != 0) return Check::BadSignature;
    gameName = fixedText(bytes, 16, 32);
    version = fixedText(bytes, 48, 16);
    if (gameName != "Vivadevi") return Check::WrongGame;
    installation = readU32(bytes, 96);
    country = fixedText(bytes, 100, 4);
    if (!isCleanText(version) || !isCleanText(country)) return Check::BadText;
    for (size_t k = 0; k < kEntries; ++k) {
        const size_t at = kEntryOffset + kEntrySize * k;
        ScoreEntry& entry = entries[k];
        entry.name = fixedText(bytes, at + 16, 256);
        if (!isCleanText(entry.name)) return Check::BadText;
        entry.level = int32_t(readU32(bytes, at + 272));
        entry.score = int32_t(readU32(bytes, at + 276));
        entry.time = readI64(bytes, at + 280);
    }
    uploadTime = readI64(bytes, 2984);
    return Check::Ok;
}
