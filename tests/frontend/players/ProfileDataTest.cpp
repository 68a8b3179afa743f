/*
 * Checks a player's profile record: its starting values, its byte layout, its rules for score,
 * stars and levels, and the path of its saved game. Counters are kept as cells whose value is
 * spread over two words. Reading one through rekey() also changes what is stored, so tests that
 * look at the stored form use the two raw readers below instead. Many tests set the counters, make
 * one call and then read the counters back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/foundation/text/TextUtils.h"
#include "frontend/UserDataFixture.h"
#include "frontend/players/ProfileData.h"

namespace {

// Copies the bytes, because reading them through a cast word pointer would break the aliasing
// rules.
uint32_t wordAt(const ProfileData& profile, size_t offset) {
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&profile) + offset, 4);
    return word;
}

// The value of the counter cell that starts at offset, read from the bytes without re-keying it.
int32_t cellValueAt(const ProfileData& profile, size_t offset) {
    // The value is word 32 xor word 65 of the cell. Word 65 is the last one: a cell has 66 words,
    // or 264 bytes.
    return int32_t(wordAt(profile, offset + 32 * 4) ^ wordAt(profile, offset + 65 * 4));
}

class ProfileDataTest : public UserDataTest {};

TEST_F(ProfileDataTest, FreshProfileStartsANewGameUnderItsOwnIdentity) {
    ProfileData first;
    ProfileData second;
    EXPECT_EQ(first.name.getText(), u"");
    EXPECT_NE(first.profileId, second.profileId);
    EXPECT_EQ(first.level.rekey(), 0);
    EXPECT_EQ(first.highestLevel.rekey(), 0);
    EXPECT_EQ(first.score.rekey(), 0);
    EXPECT_EQ(first.lives.rekey(), 3);
    EXPECT_EQ(first.stars.rekey(), 0);
    EXPECT_EQ(first.unsignedMarks.rekey(), 0);
    EXPECT_EQ(first.bHasSavedGame, 0);
    EXPECT_EQ(first.reserved[0] | first.reserved[1] | first.reserved[2], 0);
}

// The name takes bytes 0 to 255 and the id the next four. Six cells of 264 bytes follow from 260,
// so the saved-game flag lands at 260 + 6 * 264 = 1844. Moving or resizing a field shifts whatever
// comes after it.
TEST_F(ProfileDataTest, FieldsLieAtTheirFileOffsets) {
    ProfileData profile;
    profile.name.assign(u"Ann");
    profile.profileId = 0x0A0B0C0D;
    profile.level.set(11);
    profile.highestLevel.set(22);
    profile.score.set(-33);
    profile.lives.set(44);
    profile.stars.set(55);
    profile.unsignedMarks.set(66);
    profile.bHasSavedGame = 1;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&profile);
    EXPECT_EQ(std::memcmp(bytes, "Ann\0", 4), 0);
    EXPECT_EQ(wordAt(profile, 256), 0x0A0B0C0Du);
    const struct {
        size_t offset;
        int32_t value;
    } cells[] = {{260, 11}, {524, 22}, {788, -33}, {1052, 44}, {1316, 55}, {1580, 66}};
    for (const auto& cell : cells) EXPECT_EQ(cellValueAt(profile, cell.offset), cell.value) << cell.offset;
    EXPECT_EQ(bytes[1844], 1);
}

TEST_F(ProfileDataTest, EveryCounterChangeStoresUnderANewKey) {
    ProfileData profile;
    profile.score.set(300);
    const uint32_t keyBefore = wordAt(profile, 788 + 32 * 4);
    const uint32_t fillerBefore = wordAt(profile, 788);
    // Adding 0 keeps the score at 300 but must still change the key. The cell's first word takes
    // no part and stays as it was.
    profile.addScore(0);
    EXPECT_NE(wordAt(profile, 788 + 32 * 4), keyBefore);
    EXPECT_EQ(wordAt(profile, 788), fillerBefore);
    EXPECT_EQ(cellValueAt(profile, 788), 300);
}

TEST_F(ProfileDataTest, AllZeroCellReadsZeroAndIsKeyedByTheRead) {
    ProfileData profile;
    // The cast to void* tells the compiler that overwriting a class object with raw bytes is
    // intended.
    std::memset(static_cast<void*>(&profile), 0, sizeof(profile));
    EXPECT_EQ(profile.stars.rekey(), 0);
    EXPECT_NE(profile.stars.word(32), 0u);
    EXPECT_EQ(profile.stars.rekey(), 0);
}

struct ScoreCase {
    int32_t start;
    int32_t points;
    int32_t expected;
};

// GoogleTest finds this by its name and argument type and prints a failing case as, say, 300 +
// 200.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.start << " + " << c.points;
}

class ProfileScoreTest : public ProfileDataTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ProfileScoreTest, AddsWithinZeroAndTheLargestScore) {
    ProfileData profile;
    profile.score.set(GetParam().start);
    profile.addScore(GetParam().points);
    EXPECT_EQ(profile.score.rekey(), GetParam().expected);
}

// The sum is held between 0 and INT_MAX. INT_MAX - 5 plus 10 would overflow a signed 32-bit int,
// so the limit has to be applied without forming that sum in 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileScoreTest,
                         ::testing::Values(ScoreCase{300, 200, 500}, ScoreCase{300, 0, 300}, ScoreCase{300, -500, 0},
                                           ScoreCase{300, -300, 0}, ScoreCase{0, INT_MIN, 0},
                                           ScoreCase{INT_MAX - 5, 5, INT_MAX}, ScoreCase{INT_MAX - 5, 10, INT_MAX},
                                           ScoreCase{INT_MAX, INT_MAX, INT_MAX}, ScoreCase{INT_MAX, INT_MIN, 0}));

// addStar returns the new star count. At 99 the next star sets it to 0 and raises the lives from 3
// to 4.
TEST_F(ProfileDataTest, HundredthStarTurnsIntoALife) {
    const struct {
        int32_t stars;
        int32_t result;
        int32_t starsAfter;
        int32_t livesAfter;
    } cases[] = {{0, 99, 1, 3}, {98, 1, 99, 3}, {99, 0, 0, 4}};
    for (const auto& c : cases) {
        ProfileData profile;
        profile.stars.set(c.stars);
        EXPECT_EQ(profile.addStar(), c.result) << c.stars;
        EXPECT_EQ(profile.stars.rekey(), c.starsAfter) << c.stars;
        EXPECT_EQ(profile.lives.rekey(), c.livesAfter) << c.stars;
    }
}

// The highest level follows only when the new level exceeds it: 5 to 6 leaves 9 alone, while 9 to
// 10 lifts it to 10.
TEST_F(ProfileDataTest, AdvancingRaisesTheHighestLevelOnlyWhenPassed) {
    const struct {
        int32_t level;
        int32_t highest;
        int32_t levelAfter;
        int32_t highestAfter;
    } cases[] = {{5, 9, 6, 9}, {9, 9, 10, 10}, {-1, -5, 0, 0}};
    for (const auto& c : cases) {
        ProfileData profile;
        profile.level.set(c.level);
        profile.highestLevel.set(c.highest);
        profile.advanceLevel();
        EXPECT_EQ(profile.level.rekey(), c.levelAfter) << c.level;
        EXPECT_EQ(profile.highestLevel.rekey(), c.highestAfter) << c.level;
    }
}

TEST_F(ProfileDataTest, NewGameKeepsNameIdentityAndHighestLevel) {
    ProfileData profile;
    profile.name.assign(u"Ann");
    const uint32_t id = profile.profileId;
    profile.highestLevel.set(12);
    profile.level.set(12);
    profile.score.set(4000);
    profile.lives.set(1);
    profile.stars.set(40);
    profile.unsignedMarks.set(2);
    profile.bHasSavedGame = 1;
    profile.resetGame();
    EXPECT_EQ(profile.name.getText(), u"Ann");
    EXPECT_EQ(profile.profileId, id);
    EXPECT_EQ(profile.highestLevel.rekey(), 12);
    EXPECT_EQ(profile.level.rekey(), 0);
    EXPECT_EQ(profile.score.rekey(), 0);
    EXPECT_EQ(profile.lives.rekey(), 3);
    EXPECT_EQ(profile.stars.rekey(), 0);
    EXPECT_EQ(profile.unsignedMarks.rekey(), 0);
    EXPECT_EQ(profile.bHasSavedGame, 0);

    // Unlike resetGame, reset also clears the name and the highest level and gives the profile a
    // new id.
    profile.reset();
    EXPECT_EQ(profile.name.getText(), u"");
    EXPECT_NE(profile.profileId, id);
    EXPECT_EQ(profile.highestLevel.rekey(), 0);
}

// The suffix is the id as eight lower-case hex digits padded with zeros: 31 is 1f, hence 0000001f.
// The largest id must come out unsigned.
TEST_F(ProfileDataTest, SavedGameLiesBesideTheProfileFile) {
    ProfileData profile;
    const std::u16string base = utf8ToWString(folder()) + u"/Vivadevi.pro";
    profile.profileId = 31;
    EXPECT_EQ(profile.getSavedGamePath(), base + u".0000001f");
    profile.profileId = 0xFFFFFFFFu;
    EXPECT_EQ(profile.getSavedGamePath(), base + u".ffffffff");
}

}  // namespace
