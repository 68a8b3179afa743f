#pragma once
// The signed record the score upload sends: 2992 bytes, little-endian, built field by field from the
// configuration's head (product tag, version, authorization code, installation, country) and its ten
// high-score entries, followed by the time of the upload. Its first 16 bytes are the MD5 digest of the
// 4-byte signing key (little-endian) followed by the record with those 16 bytes zero.
#include <array>
#include <cstdint>

struct GameConfigurationRecord;

class ScoreUploadData {
public:
    static constexpr uint32_t kSize = 2992;

    // The record of the configuration's head and entries at uploadTime (seconds since 1970), signed with
    // signingKey. Texts are written up to their first zero byte; everything after them is zero.
    ScoreUploadData(const GameConfigurationRecord& configuration, int64_t uploadTime, uint32_t signingKey);

    const uint8_t* data() const { return bytes.data(); }

    // Field offsets on the wire.
    static constexpr uint32_t kProductTagOffset = 16;
    static constexpr uint32_t kVersionOffset = 48;
    static constexpr uint32_t kAuthorizationOffset = 64;
    static constexpr uint32_t kInstallationOffset = 96;
    static constexpr uint32_t kCountryOffset = 100;
    static constexpr uint32_t kEntriesOffset = 104;
    static constexpr uint32_t kEntrySize = 288;
    static constexpr uint32_t kUploadTimeOffset = 2984;

    std::array<uint8_t, kSize> bytes{};
};
