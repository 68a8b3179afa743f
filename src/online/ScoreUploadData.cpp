#include "online/ScoreUploadData.h"

#include <cstring>

#include "engine/foundation/serialise/MD5.h"
#include "frontend/app/GameConfiguration.h"

namespace {

void putLE(uint8_t* at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) at[i] = uint8_t(value >> (8 * i));
}

// A fixed text field: the bytes up to the first zero; the rest of the field stays zero.
template <size_t N>
void putText(uint8_t* at, const FixedString<N>& text) {
    const std::string_view utf8 = text.getUtf8();
    std::memcpy(at, utf8.data(), utf8.size() < N ? utf8.size() : N - 1);
}

}  // namespace

ScoreUploadData::ScoreUploadData(const GameConfigurationRecord& c, int64_t uploadTime, uint32_t signingKey) {
    uint8_t* b = bytes.data();
    putText(b + kProductTagOffset, c.productTag);
    putText(b + kVersionOffset, c.versionText);
    putText(b + kAuthorizationOffset, c.authorizationCode);
    putLE(b + kInstallationOffset, c.installationId, 4);
    std::memcpy(b + kCountryOffset, c.countryCode, sizeof c.countryCode);
    for (int32_t k = 0; k < GameConfigurationRecord::kHighScoreCount; ++k) {
        const HIGHSCOREENTRY& entry = c.highScores[k];
        uint8_t* e = b + kEntriesOffset + kEntrySize * uint32_t(k);
        std::memcpy(e, entry.digest, sizeof entry.digest);
        putText(e + 16, entry.name);
        putLE(e + 272, uint32_t(entry.level), 4);
        putLE(e + 276, uint32_t(entry.score), 4);
        putLE(e + 280, uint64_t(entry.time), 8);
    }
    putLE(b + kUploadTimeOffset, uint64_t(uploadTime), 8);
    // Signed with the digest field still zero.
    const MD5Digest digest = MD5Digest::computeKeyed(signingKey, b, kSize);
    std::memcpy(b, digest.bytes, 16);
}
