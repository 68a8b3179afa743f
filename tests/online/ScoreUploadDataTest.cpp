// The score upload's signed record: its bytes against the record the web server's tests build on their
// own, the fields the server does not read, the text fields' zero padding, and what the digest covers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScoreRecord.h"
#include "frontend/app/GameConfiguration.h"
#include "online/ScoreUploadData.h"
#include "support/ScoreRecordFixture.h"

namespace {

constexpr uint32_t kKey = 0x5A3C0F11;
constexpr int64_t kUploadTime = 1800000100;

// The head and entries that the server's record fixture writes, as a configuration holds them.
GameConfigurationRecord fixtureConfiguration(const std::vector<testsupport::ScoreLine>& lines) {
    GameConfigurationRecord c{};
    c.productTag.assign(u"Vivadevi");
    c.versionText.assign(u"1.47");
    c.installationId = 77;
    std::memcpy(c.countryCode, "DE\0\0", 4);
    for (size_t k = 0; k < lines.size(); ++k) {
        HIGHSCOREENTRY& entry = c.highScores[k];
        entry.name.assign(std::u16string(lines[k].name.begin(), lines[k].name.end()));
        entry.level = lines[k].level;
        entry.score = lines[k].score;
        entry.time = 1800000000 + int64_t(k);
    }
    return c;
}

std::string bytesOf(const ScoreUploadData& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), ScoreUploadData::kSize);
}

const std::vector<testsupport::ScoreLine> kLines = {{"Ann", 4, 98765}, {"Bo", 2, 1200}, {"Cy", 1, 50}};

}  // namespace

TEST(ScoreUploadData, MatchesTheRecordTheServerBuildsAndAccepts) {
    const ScoreUploadData record(fixtureConfiguration(kLines), kUploadTime, kKey);
    const std::string golden = testsupport::makeScoreRecord(kKey, kLines);
    ASSERT_EQ(golden.size(), size_t(ScoreUploadData::kSize));
    for (size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(uint8_t(bytesOf(record)[i]), uint8_t(golden[i])) << "byte " << i;

    // MD5 of the key's four bytes (little-endian) and the record with a zero digest, worked out apart from
    // the engine's MD5.
    const uint8_t digest[16] = {0x37, 0xf6, 0x21, 0xbd, 0x38, 0x18, 0xfc, 0xe5,
                                0x36, 0x13, 0x8d, 0xd8, 0xe2, 0x50, 0xff, 0x2d};
    EXPECT_EQ(std::memcmp(record.data(), digest, 16), 0);

    ScoreRecord parsed;
    ASSERT_EQ(parsed.parse(bytesOf(record), kKey), ScoreRecord::Check::Ok);
    EXPECT_EQ(parsed.entries[0].name, "Ann");
    EXPECT_EQ(parsed.entries[1].score, 1200);
    EXPECT_EQ(parsed.uploadTime, kUploadTime);
    EXPECT_EQ(parsed.parse(bytesOf(record), kKey + 1), ScoreRecord::Check::BadSignature);
}

TEST(ScoreUploadData, CarriesTheCodeAndTheEntryDigestsAndPadsTextsWithZeros) {
    GameConfigurationRecord c = fixtureConfiguration(kLines);
    c.authorizationCode.assign(u"abcd-efgh");
    for (int i = 0; i < 16; ++i) c.highScores[9].digest[i] = uint8_t(0xA0 + i);
    // A name read from a file may hold leftovers behind its end; they must not reach the server.
    std::memcpy(c.highScores[0].name.bytes + 4, "leftover", 8);
    std::memcpy(c.versionText.bytes, "1.23456789012345", sizeof c.versionText.bytes);  // no terminator at all
    const std::string b = bytesOf(ScoreUploadData(c, kUploadTime, kKey));

    EXPECT_EQ(b.substr(64, 32), std::string("abcd-efgh") + std::string(23, '\0'));
    const size_t lastEntry = 104 + 288 * 9;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(uint8_t(b[lastEntry + size_t(i)]), 0xA0 + i);
    EXPECT_EQ(b.substr(104 + 16, 256), std::string("Ann") + std::string(253, '\0'));
    EXPECT_EQ(b.substr(48, 16), std::string("1.2345678901234") + '\0');
    ScoreRecord parsed;
    EXPECT_EQ(parsed.parse(b, kKey), ScoreRecord::Check::Ok);
}

TEST(ScoreUploadData, TheDigestCoversTheKeyTheHeadEveryEntryAndTheTime) {
    const GameConfigurationRecord base = fixtureConfiguration(kLines);
    const std::string reference = bytesOf(ScoreUploadData(base, kUploadTime, kKey)).substr(0, 16);
    struct Case {
        const char* what;
        void (*change)(GameConfigurationRecord&);
        int64_t time;
        uint32_t key;
    };
    const Case cases[] = {
        {"code", [](GameConfigurationRecord& c) { c.authorizationCode.assign(u"x"); }, kUploadTime, kKey},
        {"installation", [](GameConfigurationRecord& c) { c.installationId ^= 1; }, kUploadTime, kKey},
        {"country", [](GameConfigurationRecord& c) { c.countryCode[1] = 'K'; }, kUploadTime, kKey},
        {"last entry's score", [](GameConfigurationRecord& c) { c.highScores[9].score = 1; }, kUploadTime, kKey},
        {"an entry's digest", [](GameConfigurationRecord& c) { c.highScores[4].digest[15] = 1; }, kUploadTime, kKey},
        {"time", [](GameConfigurationRecord&) {}, kUploadTime + 1, kKey},
        {"key", [](GameConfigurationRecord&) {}, kUploadTime, kKey ^ 0x100},
    };
    for (const Case& c : cases) {
        GameConfigurationRecord changed = base;
        c.change(changed);
        EXPECT_NE(bytesOf(ScoreUploadData(changed, c.time, c.key)).substr(0, 16), reference) << c.what;
    }
    // The settings behind the head are not part of the record.
    GameConfigurationRecord settings = base;
    settings.detail = 1;
    settings.bNetworkConfigured = 1;
    EXPECT_EQ(bytesOf(ScoreUploadData(settings, kUploadTime, kKey)).substr(0, 16), reference);
}
