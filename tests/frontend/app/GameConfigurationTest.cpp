/*
 * Checks how a GameConfiguration is filled with defaults, loaded from its file, brought into
 * range, changed and saved. The tests build the 3120 record bytes by hand at fixed offsets, pass
 * them to the object through a user file and compare whole records, so an unexpected change in a
 * neighbouring field fails too. A fixed clock and a seeded generator make score times and
 * installation identities repeatable. An object loads when it is constructed and saves when it is
 * destroyed, so the blocks around the objects decide what the file holds when the next one reads
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/serialise/CheckedBlob.h"
#include "engine/foundation/serialise/MD5.h"
#include "frontend/UserDataFixture.h"
#include "frontend/app/GameConfiguration.h"

namespace {

constexpr uint32_t kTestKey = 0x1234ABCD;
// Default score entries carry this time and so do new ones; with a running clock neither the
// whole-record comparisons nor the literal digests could be exact.
constexpr int64_t kNow = 1700000000;

int64_t fixedClock() {
    return kNow;
}

std::vector<uint8_t> bytesOf(const GameConfiguration& config) {
    return recordBytes(static_cast<const GameConfigurationRecord&>(config));
}

// Writes the low byte first whatever the host's byte order: 30 at offset 2972 becomes 1E 00 00 00.
// The range is not checked, so offset + 4 must not pass the end of the vector.
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

void put64(std::vector<uint8_t>& bytes, size_t offset, uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

// The default record, written out byte by byte from the file format rather than from the structure.
std::vector<uint8_t> defaultRecordBytes(uint32_t installationId) {
    std::vector<uint8_t> b(3120, 0);
    std::memcpy(&b[0], "Vivadevi", 8);
    std::memcpy(&b[32], "1.47", 4);
    put32(b, 80, installationId);
    b[84] = '-';
    b[85] = '-';
    for (int i = 0; i < 10; ++i) {
        // Ten entries of 288 bytes start at 88. Entry 0 has its score at 364 and its time at 368;
        // entry 9 starts at 2680 and ends at 2968, where the settings begin. Digest, name and
        // level stay zero.
        const size_t entry = 88 + 288 * i;
        put32(b, entry + 276, uint32_t(100000 - 10000 * i));
        put64(b, entry + 280, uint64_t(kNow));
    }
    put32(b, 2968, 1);
    put32(b, 2972, 100);
    const uint8_t display[] = {1, 1, 1, 0, 0};
    std::memcpy(&b[2976], display, sizeof display);
    put32(b, 2984, 1);
    put32(b, 2988, 24);
    put32(b, 2992, 15);
    const uint8_t flags[] = {1, 0, 0, 1, 0, 0, 1, 0};
    std::memcpy(&b[2996], flags, sizeof flags);
    b[3004] = 2;                  // address family; port, address and padding zero
    put32(b, 3032, 0xBF800000u);  // -1.0f
    // Six pairs of a key code and a pad code: the key of pair i lies at 3036 + 8 * i and its pad
    // code at 3040 + 8 * i. Pair 5 is thus 28 at 3076 and 273 at 3080.
    const uint32_t controls[] = {203, 258, 205, 259, 200, 256, 208, 257, 57, 272, 28, 273};
    for (int i = 0; i < 12; ++i) put32(b, 3036 + 4 * i, controls[i]);
    b[3100] = 1;
    return b;
}

class GameConfigurationTest : public UserDataTest {
protected:
    std::string configPath() const { return filePath("Vivadevi.hst"); }
    // The installation identity a fresh generator with the fixture's seed draws first.
    static uint32_t firstDrawnId() {
        // Draws from a generator of its own, so asking for the expected identity does not advance
        // the one the configuration uses. The seed must stay equal to the fixture's.
        Random copy(20261217);
        return copy.nextWord();
    }
};

TEST_F(GameConfigurationTest, DefaultsMatchTheFileFormatByteForByte) {
    GameConfiguration config(kTestKey, fixedClock);
    EXPECT_EQ(config.installationId, firstDrawnId());
    EXPECT_EQ(bytesOf(config), defaultRecordBytes(firstDrawnId()));
}

TEST_F(GameConfigurationTest, SavedRecordComesBackByteForByteThroughTheContainer) {
    std::vector<uint8_t> saved;
    {
        GameConfiguration config(kTestKey, fixedClock);
        config.authorizationCode.assign(u"ABCD-1234");
        config.maximumFps = 60;
        config.bFullScreen = 0;
        config.musicVolume = 3;
        // Position and code have to be set together: loading resets a country whose fields
        // disagree, and the comparison with the reloaded object would fail.
        config.countryIndex = 54;  // "DE" in the country list's order
        std::memcpy(config.countryCode, "DE", 2);
        config.countryVector[0] = 0.25f;
        config.masterServerAddress.port = 0x5E59;
        config.addHighScore(55000, 7, true, u"Ann");
        // Set after addHighScore, the last call that changes the object, so it can reach the file
        // only through the save at the end of the block. It also shows that reserved bytes are
        // carried along.
        config.reserved2[3] = 0x77;
        saved = bytesOf(config);
    }
    CheckedBlob blob;
    // Reads the container without GameConfiguration, so a loading error cannot cancel out a saving
    // error. The container is identified by the hash of the file name with the version directly
    // behind it.
    ASSERT_TRUE(blob.readFile(FileManager::hashName(u"Vivadevi.hst1.47"), utf8ToWString(configPath()), 3120));
    EXPECT_EQ(blob.data, saved);
    struct stat info {};
    ASSERT_EQ(stat(configPath().c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write; the folder's
    // 0700 adds the execute bit, which the owner needs to reach the files inside.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    GameConfiguration reloaded(kTestKey, fixedClock);
    EXPECT_EQ(bytesOf(reloaded), saved);
}

class ConfigFileDamageTest : public GameConfigurationTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ConfigFileDamageTest, DamagedFileKeepsTheDefaultsWithANewIdentity) {
    // Identity 77 and the rate of 30 below are values that loading accepts, and both differ from
    // the defaults. If part of a damaged file got through, the comparison would show it.
    std::vector<uint8_t> stored = defaultRecordBytes(77);
    put32(stored, 2972, 30);
    writeDamagedUserFile(GetParam().damage, stored, "Vivadevi.hst");
    GameConfiguration config(kTestKey, fixedClock);
    EXPECT_EQ(bytesOf(config), defaultRecordBytes(firstDrawnId()));
}

// gtest appends the returned text to the test's name, so the names in the case table must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(GameConfigurationTest, InstallationIdentityIsKeptOrDrawnWhenZero) {
    writeUserFile(defaultRecordBytes(0xCAFEF00D), "Vivadevi.hst");
    {
        // The block ends this object, and with it its save, before the next file is written.
        // Otherwise its record would later replace the one with identity 0.
        GameConfiguration config(kTestKey, fixedClock);
        EXPECT_EQ(config.installationId, 0xCAFEF00Du);
    }
    writeUserFile(defaultRecordBytes(0), "Vivadevi.hst");
    GameConfiguration config(kTestKey, fixedClock);
    EXPECT_EQ(config.installationId, firstDrawnId());
    EXPECT_EQ(std::memcmp(config.productTag.bytes, "Vivadevi", 9), 0);
}

// A stored field and what loading makes of it.
struct RangeCase {
    const char* name;
    size_t offset;
    int size;  // 1 or 4 bytes
    int32_t stored;
    int32_t loaded;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigRangeTest : public GameConfigurationTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ConfigRangeTest, LoadedSettingsAreBroughtIntoRange) {
    const RangeCase& c = GetParam();
    // Identity 5 is not zero, so loading keeps it instead of drawing one, and the expected bytes
    // can start as a copy of the stored ones.
    std::vector<uint8_t> stored = defaultRecordBytes(5);
    // One-byte fields lie side by side, so a four-byte write would also change the three bytes
    // behind the field.
    if (c.size == 4)
        put32(stored, c.offset, uint32_t(c.stored));
    else
        stored[c.offset] = uint8_t(c.stored);
    writeUserFile(stored, "Vivadevi.hst");
    GameConfiguration config(kTestKey, fixedClock);
    std::vector<uint8_t> expected = stored;
    if (c.size == 4)
        put32(expected, c.offset, uint32_t(c.loaded));
    else
        expected[c.offset] = uint8_t(c.loaded);
    // Only the field itself changes.
    EXPECT_EQ(bytesOf(config), expected);
}

// The cases sit on both sides of each limit. A value out of range takes the field's default, not
// the nearest limit: a rate of 24 becomes 100 although 25 is accepted, and a music volume of 1000
// becomes 15. Flag bytes other than 0 and 1 also take the default, so 2 at offset 3003 becomes 0
// rather than 1. Key codes end at 255 and pad codes at 455; a bad code falls back to the default
// of its own place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRangeTest,
    ::testing::Values(RangeCase{"DetailNegative", 2968, 4, -1, 1}, RangeCase{"DetailTwo", 2968, 4, 2, 1},
                      RangeCase{"DetailLow", 2968, 4, 0, 0}, RangeCase{"FpsBelow", 2972, 4, 24, 100},
                      RangeCase{"FpsLowest", 2972, 4, 25, 25}, RangeCase{"FpsHighest", 2972, 4, 125, 125},
                      RangeCase{"FpsAbove", 2972, 4, 126, 100}, RangeCase{"FpsZero", 2972, 4, 0, 100},
                      RangeCase{"FpsMin", 2972, 4, INT_MIN, 100}, RangeCase{"SoundQualityHigh", 2984, 4, 2, 2},
                      RangeCase{"SoundQualityAbove", 2984, 4, 3, 1}, RangeCase{"SoundVolumeAbove", 2988, 4, 25, 24},
                      RangeCase{"SoundVolumeNegative", 2988, 4, -1, 24}, RangeCase{"MusicVolumeZero", 2992, 4, 0, 0},
                      RangeCase{"MusicVolumeAbove", 2992, 4, 1000, 15},
                      RangeCase{"CountryLastWithoutItsCode", 3020, 4, 240, 0},
                      RangeCase{"CountryAbove", 3020, 4, 241, 0}, RangeCase{"CountryNegative", 3020, 4, -3, 0},
                      RangeCase{"FullScreenOff", 2976, 1, 0, 0}, RangeCase{"FullScreenTwo", 2976, 1, 2, 1},
                      RangeCase{"VSyncByte", 2979, 1, 255, 0}, RangeCase{"ColorizeMouse", 3002, 1, 9, 1},
                      RangeCase{"NetworkConfigured", 3003, 1, 2, 0}, RangeCase{"NeedPlayerName", 3100, 1, 7, 1},
                      RangeCase{"KeyAbove", 3036, 4, 256, 203}, RangeCase{"KeyNegative", 3036 + 8 * 5, 4, -1, 28},
                      RangeCase{"KeyHighest", 3036 + 8, 4, 255, 255}, RangeCase{"PadHighest", 3040, 4, 455, 455},
                      RangeCase{"PadAbove", 3040 + 8 * 4, 4, 456, 272},
                      RangeCase{"PadNegative", 3040 + 8 * 3, 4, -256, 257}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// The country's list position and code must agree with the country list and its direction be made of
// numbers, or all three take their defaults.
TEST_F(GameConfigurationTest, TheCountryIsKeptOnlyWhenItsThreeFieldsAgree) {
    struct Case {
        const char* name;
        int32_t index;
        const char* code;
        float vector[3];
        bool kept;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each rejected case breaks one condition. Position 240 belongs to ZW, so ZM fails there; DE
    // belongs to 54, so it fails at 0; a component that is not finite fails although position and
    // code agree.
    const Case cases[] = {
        {"last position with its code", 240, "ZW", {0.0f, 0.6f, 0.8f}, true},
        {"first country", 1, "AD", {1.0f, 0.0f, 0.0f}, true},
        {"code of another position", 240, "ZM", {0.0f, 0.6f, 0.8f}, false},
        {"code without a position", 0, "DE", {0.0f, 0.0f, -1.0f}, false},
        {"direction not a number", 240, "ZW", {nan, 0.0f, 0.0f}, false},
        {"direction without end", 240, "ZW", {std::numeric_limits<float>::infinity(), 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stored = defaultRecordBytes(5);
        std::memcpy(stored.data() + 84, c.code, 2);
        put32(stored, 3020, uint32_t(c.index));
        for (int i = 0; i < 3; ++i) {
            uint32_t bits = 0;
            // Copies the bit pattern, so NaN and infinity reach the file as they are; converting
            // such floats to an integer would be undefined.
            std::memcpy(&bits, &c.vector[i], 4);
            put32(stored, 3024 + 4 * size_t(i), bits);
        }
        writeUserFile(stored, "Vivadevi.hst");
        GameConfiguration config(kTestKey, fixedClock);
        // A rejected country puts all three fields back to their defaults, while the rest of the
        // record, identity 5 included, stays as stored.
        EXPECT_EQ(bytesOf(config), c.kept ? stored : defaultRecordBytes(5));
    }
}

TEST_F(GameConfigurationTest, ResettingScoresLeavesEverythingElse) {
    GameConfiguration config(kTestKey, fixedClock);
    config.musicVolume = 4;
    config.bNetworkConfigured = 1;
    config.authorizationCode.assign(u"CODE");
    config.addHighScore(200000, 3, true, u"Ann");
    config.addHighScore(50, 1, false, u"Bob");
    const uint32_t id = config.installationId;
    config.resetHighScores();
    std::vector<uint8_t> expected = defaultRecordBytes(id);
    put32(expected, 2992, 4);
    expected[3003] = 1;
    std::memcpy(&expected[48], "CODE", 4);
    EXPECT_EQ(bytesOf(config), expected);
}

std::vector<int32_t> scoresOf(const GameConfiguration& config) {
    std::vector<int32_t> scores;
    for (const HIGHSCOREENTRY& entry : config.highScores) scores.push_back(entry.score);
    return scores;
}

struct InsertCase {
    const char* name;
    int32_t score;
    int32_t rank;
    std::vector<int32_t> scoresAfter;
};

void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << c.name;
}

class HighScoreInsertTest : public GameConfigurationTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(HighScoreInsertTest, GoesBeforeTheFirstEqualOrLowerScore) {
    const InsertCase& c = GetParam();
    GameConfiguration config(kTestKey, fixedClock);
    // Default entries have empty names; distinct ones let the test see that whole entries move and
    // not just their scores.
    for (int i = 0; i < 10; ++i) config.highScores[i].name.assign(utf8ToWString("E" + std::to_string(i)));
    const GameConfigurationRecord before = config;
    EXPECT_EQ(config.addHighScore(c.score, 12, true, u"New"), c.rank);
    EXPECT_EQ(scoresOf(config), c.scoresAfter);
    // A refused score must leave the whole record as it was. Returning here also keeps -1 from
    // being used as an index below.
    if (c.rank < 0) {
        EXPECT_EQ(bytesOf(config), recordBytes(before));
        return;
    }
    EXPECT_EQ(config.highScores[c.rank].name.getText(), u"New");
    EXPECT_EQ(config.highScores[c.rank].level, 12);
    // The entries from the rank on moved down one place whole; the former last one is gone.
    for (int i = c.rank + 1; i < 10; ++i)
        EXPECT_EQ(std::memcmp(&config.highScores[i], &before.highScores[i - 1], sizeof(HIGHSCOREENTRY)), 0) << i;
    for (int i = 0; i < c.rank; ++i)
        EXPECT_EQ(std::memcmp(&config.highScores[i], &before.highScores[i], sizeof(HIGHSCOREENTRY)), 0) << i;
}

// For 55000, entries 0 to 4 hold 100000 to 60000 and are higher, while entry 5 holds 50000, so the
// new entry goes to 5 and the old 10000 drops out. With 10000 the new entry replaces the old last
// one at 9 and the list of scores looks unchanged; there only the checks of name and level show
// that it went in.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreInsertTest,
    ::testing::Values(
        InsertCase{"Top", 100001, 0, {100001, 100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000}},
        InsertCase{"Middle", 55000, 5, {100000, 90000, 80000, 70000, 60000, 55000, 50000, 40000, 30000, 20000}},
        InsertCase{"EqualGoesFirst", 50000, 5, {100000, 90000, 80000, 70000, 60000, 50000, 50000, 40000, 30000, 20000}},
        InsertCase{"EqualToLast", 10000, 9, {100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000, 10000}},
        InsertCase{"BelowTheTable", 9999, -1, {100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000, 10000}},
        InsertCase{"Lowest", INT_MIN, -1, {100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000, 10000}}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST_F(GameConfigurationTest, SignedEntryCarriesTheKeyedDigestOfItsBytes) {
    // Digests computed independently over the key's four little-endian bytes and the 288 entry bytes.
    const struct {
        int32_t score;
        int32_t level;
        std::u16string name;
        const char* digest;
    } cases[] = {
        {55000, 7, u"Ann", "a7119a8b1e12f65dcddfd4fbf3ec8676"},
        {100001, 82, u"Zo\u00EB", "52fb41bf2c27ad089dc6daf3b4e9f6be"},
    };
    for (const auto& c : cases) {
        GameConfiguration config(kTestKey, fixedClock);
        // A longer name held the place before: nothing of it may remain in the signed bytes.
        config.highScores[0].name.assign(u"A much longer earlier name");
        config.highScores[5].name.assign(u"A much longer earlier name");
        const int32_t rank = config.addHighScore(c.score, c.level, true, c.name);
        ASSERT_GE(rank, 0);
        const HIGHSCOREENTRY& entry = config.highScores[rank];
        std::string hex;
        for (uint8_t byte : entry.digest) hex += wstringToUtf8(format(u"%02x", byte));
        EXPECT_EQ(hex, c.digest);
        // The time is part of the digested bytes, so the literal digests above hold only for this
        // clock value.
        EXPECT_EQ(entry.time, kNow);

        // The same digest from the entry's bytes as the file holds them, digest field zeroed.
        std::vector<uint8_t> message = {0xCD, 0xAB, 0x34, 0x12};
        std::vector<uint8_t> bytes = recordBytes(entry);
        // The digest fills the first 16 bytes of an entry and cannot cover itself, so it is
        // computed while they are zero. With the key's four bytes in front, 292 bytes are
        // digested.
        std::fill(bytes.begin(), bytes.begin() + 16, 0);
        message.insert(message.end(), bytes.begin(), bytes.end());
        MD5Digest expected = MD5Digest::compute(message.data(), uint32_t(message.size()));
        EXPECT_EQ(std::memcmp(entry.digest, expected.bytes, 16), 0);
    }
}

TEST_F(GameConfigurationTest, DigestDependsOnTheKey) {
    GameConfiguration a(kTestKey, fixedClock);
    GameConfiguration b(kTestKey + 1, fixedClock);
    a.addHighScore(55000, 7, true, u"Ann");
    b.addHighScore(55000, 7, true, u"Ann");
    EXPECT_NE(std::memcmp(a.highScores[5].digest, b.highScores[5].digest, 16), 0);
}

TEST_F(GameConfigurationTest, UnsignedAndDefaultEntriesHaveFixedDigests) {
    GameConfiguration config(kTestKey, fixedClock);
    const uint8_t zero[16] = {};
    // The first byte is 1 and the other 15 are zero, which keeps an unsigned entry distinct from a
    // default one, whose digest is all zero.
    const uint8_t unsignedMark[16] = {1};
    EXPECT_EQ(std::memcmp(config.highScores[3].digest, zero, 16), 0);
    EXPECT_EQ(config.addHighScore(95000, 4, false, u"Ann"), 1);
    EXPECT_EQ(std::memcmp(config.highScores[1].digest, unsignedMark, 16), 0);
}

// A table with a valid check but entries the game never writes (names that run under the score column,
// levels and scores outside what play gives): each entry is brought into range and logged, a changed entry
// loses its signature, and the table is put back in order of falling score. Entries in range stay as read.
TEST_F(GameConfigurationTest, LoadedHighScoresAreBroughtIntoRangeUnsignedAndInOrder) {
    struct Row {
        std::string name;  // bytes of the name field; a name of 256 bytes has no terminator
        int32_t level, score;
        bool sign;
    };
    const Row stored[6] = {
        {"Ann", 30, INT32_MAX, true},  {std::string(128, 'W'), 12, 150000, true},
        {"Bo", 84, 120000, true},      {"Cyrillus Vanderm", 5, 110000, true},
        {"Di", -1, -INT32_MAX, false}, {std::string(256, 'X'), 3, 90000, true},
    };
    std::vector<uint8_t> signedAnn, signedCy;
    {
        GameConfiguration config(kTestKey, fixedClock);
        for (int i = 0; i < 6; ++i) {
            HIGHSCOREENTRY& entry = config.highScores[i];
            // Clearing the whole field ends the shorter names with a zero and keeps old bytes out
            // of the digest. The name of 256 bytes then fills the field to its last byte.
            std::memset(entry.name.bytes, 0, sizeof entry.name.bytes);
            std::memcpy(entry.name.bytes, stored[i].name.data(), stored[i].name.size());
            entry.level = stored[i].level;
            entry.score = stored[i].score;
            // Must come before computeKeyed, which reads the whole entry including this field; a
            // signature is taken over a zeroed digest.
            std::memset(entry.digest, 0, sizeof entry.digest);
            if (!stored[i].sign)
                entry.markUnsigned();
            else
                std::memcpy(entry.digest, MD5Digest::computeKeyed(kTestKey, &entry, sizeof entry).bytes, 16);
        }
        signedAnn = recordBytes(config.highScores[0]);
        signedCy = recordBytes(config.highScores[3]);
        // Nothing changes config after this, so the save at the end of the block stores the same
        // record again.
        writeUserFile(bytesOf(config), "Vivadevi.hst");
    }
    LoggedEngine logged;
    testsupport::ScopedEnv userData{"XDG_DATA_HOME", dir.path()};
    GameConfiguration loaded(kTestKey, fixedClock);

    const uint8_t unsignedMark[16] = {1};
    struct Expected {
        std::u16string name;
        int32_t level, score;
        bool unsignedNow;
    };
    // Entries 6 to 9 were left at their defaults and move up one place, because the entry stored
    // at 4 drops to a score of 0 and goes behind 10000. The row with the X name likewise moves
    // from 5 to 4.
    const Expected table[10] = {
        {u"Ann", 30, INT32_MAX, false},
        {std::u16string(16, u'W'), 12, 150000, true},
        {u"Bo", 83, 120000, true},
        {u"Cyrillus Vanderm", 5, 110000, false},  // 16 characters, as long as the name entry takes
        {std::u16string(16, u'X'), 3, 90000, true},
        {u"", 0, 40000, false},
        {u"", 0, 30000, false},
        {u"", 0, 20000, false},
        {u"", 0, 10000, false},
        {u"Di", 0, 0, true},  // was fifth: a score of 0 goes last
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const HIGHSCOREENTRY& entry = loaded.highScores[i];
        EXPECT_EQ(entry.name.getText(), table[i].name);
        EXPECT_EQ(entry.level, table[i].level);
        EXPECT_EQ(entry.score, table[i].score);
        EXPECT_EQ(std::memcmp(entry.digest, unsignedMark, 16) == 0, table[i].unsignedNow);
    }
    EXPECT_EQ(recordBytes(loaded.highScores[0]), signedAnn) << "an entry in range keeps its bytes and signature";
    EXPECT_EQ(recordBytes(loaded.highScores[3]), signedCy);
    std::vector<std::string> loads;
    for (const std::string& line : logged.logTexts())
        if (line.rfind("GameConfiguration::load", 0) == 0) loads.push_back(line);
    // The numbers count from 0 and name the places in the file, since the entries are corrected
    // before they are sorted. Entry 5 gives two lines: its 256 bytes are first cut to 255 to make
    // room for a terminator, then to the 16 characters a name may have. Sorting is logged once, at
    // the end.
    EXPECT_EQ(loads, (std::vector<std::string>{
                         "GameConfiguration::load(): High score 1: name of 128 characters cut to 16.",
                         "GameConfiguration::load(): High score 2: level 84 out of range, set to 83.",
                         "GameConfiguration::load(): High score 4: level -1 out of range, set to 0.",
                         "GameConfiguration::load(): High score 4: score -2147483647 out of range, set to 0.",
                         "GameConfiguration::load(): High score 5: name without terminator, cut.",
                         "GameConfiguration::load(): High score 5: name of 255 characters cut to 16.",
                         "GameConfiguration::load(): High scores put back in order of falling score.",
                     }));
}

}  // namespace
