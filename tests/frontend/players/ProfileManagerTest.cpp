/*
 * Checks the table of ten player profiles through its whole life: adding, counting, deleting,
 * announcing the current one, and the trip to disk and back. The manager's lifetime drives the
 * file: constructing one loads Vivadevi.pro from the test's folder, and its destruction saves the
 * table, so an inner pair of braces marks the moment of writing. States are compared as the raw
 * bytes of the record, 18484 of them, which covers reserved fields as well as named ones. The
 * tests of bad input write a file first and then construct a manager to see what loading makes of
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/serialise/CheckedBlob.h"
#include "frontend/UserDataFixture.h"
#include "frontend/players/ProfileManager.h"

namespace {

// Views the manager as the record that is stored. The result refers to the manager itself, so it
// must not outlive it.
const ProfileManagerRecord& recordOf(const ProfileManager& manager) {
    return manager;
}

// Returns a copy, so a snapshot stays comparable after the manager has changed or been destroyed.
std::vector<uint8_t> bytesOf(const ProfileManager& manager) {
    return recordBytes(recordOf(manager));
}

// A table with the given slots named "P<slot>" and the given slot current.
void fill(ProfileManager& manager, std::initializer_list<int> named, uint32_t current) {
    // Slots not listed keep what they hold, so repeated calls add up.
    for (int slot : named) {
        // Replacing the whole slot gives it an identity of its own; the delete tests rely on that
        // when they demand unique profile ids.
        manager.profiles[slot] = ProfileData();
        manager.profiles[slot].name.assign(utf8ToWString("P" + std::to_string(slot)));
    }
    // The index is set without onCurrentProfileChanged(), so filling neither announces a profile
    // nor cuts a name.
    manager.currentProfile = current;
}

class ProfileManagerTest : public UserDataTest {
protected:
    std::string profilePath() const { return filePath("Vivadevi.pro"); }
};

// With no file to load, every byte is zero, ids and lives included. An added profile differs: it
// gets a non-zero id and three lives.
TEST_F(ProfileManagerTest, FirstStartIsTenZeroedFreeSlots) {
    ProfileManager manager;
    EXPECT_EQ(manager.getProfileCount(), 0);
    EXPECT_EQ(manager.currentProfile, 0u);
    EXPECT_EQ(bytesOf(manager), std::vector<uint8_t>(18484, 0));
}

TEST_F(ProfileManagerTest, AnnouncesTheCurrentProfileInTheLog) {
    LoggedEngine logged;
    {
        ProfileManager manager;
        // A rank other than -1, so the check below can see that changing the profile resets it
        // through the pointer.
        int32_t rank = 4;
        manager.pLastHighScoreRank = &rank;
        manager.addProfile(u"Ann");
        EXPECT_EQ(rank, -1);
    }
    // Read only after the manager has gone, so an announcement made while it is destroyed would
    // show up as an extra line.
    std::vector<std::string> lines = logged.logTexts();
    std::vector<std::string> changes;
    for (const std::string& line : lines)
        if (line.rfind("ProfileManager::", 0) == 0) changes.push_back(line);
    // Two announcements are expected: the constructor's, with the empty name of a free slot, and
    // the one from addProfile().
    EXPECT_EQ(changes,
              (std::vector<std::string>{"ProfileManager::onCurrentProfileChanged(): Changing profile to ''...",
                                        "ProfileManager::onCurrentProfileChanged(): Changing profile to 'Ann'..."}));
}

TEST_F(ProfileManagerTest, AddFillsTheFirstFreeSlotAndMakesItCurrent) {
    ProfileManager manager;
    // Slot 1 is left as a hole between named slots, so taking the first free slot (1) can be told
    // from appending behind the last named one (3).
    fill(manager, {0, 2}, 2);
    manager.addProfile(u"Ann");
    EXPECT_EQ(manager.currentProfile, 1u);
    EXPECT_EQ(manager.getProfileName(1), u"Ann");
    EXPECT_EQ(manager.getProfileCount(), 3);
    ProfileData& added = manager.profiles[1];
    EXPECT_NE(added.profileId, 0u);
    EXPECT_EQ(added.lives.rekey(), 3);
    EXPECT_EQ(added.score.rekey(), 0);
    EXPECT_EQ(added.bHasSavedGame, 0);
}

TEST_F(ProfileManagerTest, NamesAreCutToSixteenUnitsWhenTheyBecomeCurrent) {
    ProfileManager manager;
    // Twenty letters, a to t; the sixteenth is p, where the expected name ends.
    manager.addProfile(u"Abcdefghijklmnopqrst");
    EXPECT_EQ(manager.getProfileName(0), u"Abcdefghijklmnop");
    // Sixteen units of three UTF-8 bytes each: the cut counts units, not bytes.
    manager.addProfile(std::u16string(20, u'\u20AC'));
    EXPECT_EQ(manager.getProfileName(1), std::u16string(16, u'\u20AC'));
    // A name given to a slot that is not current keeps its length until it becomes current.
    manager.profiles[5].name.assign(u"A name well over sixteen");
    EXPECT_EQ(manager.getProfileName(5), u"A name well over sixteen");
    // Moving the index alone cuts nothing; the call on the next line does. The 24 units of the
    // name shrink to the 16 of "A name well over".
    manager.currentProfile = 5;
    manager.onCurrentProfileChanged();
    EXPECT_EQ(manager.getProfileName(5), u"A name well over");
}

TEST_F(ProfileManagerTest, TenProfilesFillTheTableAndAnEleventhIsRefused) {
    ProfileManager manager;
    for (int i = 0; i < 10; ++i) manager.addProfile(utf8ToWString("P" + std::to_string(i)));
    EXPECT_EQ(manager.getProfileCount(), 10);
    EXPECT_EQ(manager.currentProfile, 9u);
    // The snapshot holds the current index as well, so a refused add may not move it from 9 or
    // touch any slot.
    const std::vector<uint8_t> before = bytesOf(manager);
    manager.addProfile(u"Eleventh");
    EXPECT_EQ(bytesOf(manager), before);
}

TEST_F(ProfileManagerTest, CountsNamedSlotsWhereverTheyAre) {
    ProfileManager manager;
    // The named slots have gaps before and between them, so a count that stopped at the first free
    // slot would give 0 instead of 3.
    fill(manager, {1, 4, 9}, 1);
    EXPECT_EQ(manager.getProfileCount(), 3);
    EXPECT_EQ(manager.getProfileName(0), u"");
    EXPECT_EQ(manager.getProfileName(9), u"P9");
    // An index just outside 0 to 9, on either side, reads as an empty name, the same answer as for
    // a free slot.
    EXPECT_EQ(manager.getProfileName(-1), u"");
    EXPECT_EQ(manager.getProfileName(10), u"");
}

// One deletion with its expected outcome. Names carry the slot they started in, so a move is
// visible: P2 found in slot 1 has come down by one.
struct DeleteCase {
    const char* name;
    std::vector<int> named;
    uint32_t current;
    // Signed, unlike the current index, so that -1 can be passed as an index below the range.
    int32_t index;
    std::vector<std::u16string> namesAfter;  // slots 0 to 9
    uint32_t currentAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DeleteCase; without it a failure would print the struct as raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileDeleteTest : public ProfileManagerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ProfileDeleteTest, ClosesTheGapAndKeepsTheCurrentIndexOnANamedSlot) {
    const DeleteCase& c = GetParam();
    ProfileManager manager;
    // One call per slot, because the vector cannot be passed as an initializer_list. Each call
    // sets the same current index again.
    for (int slot : c.named) fill(manager, {slot}, c.current);
    // Taken before the deletion, since the slots behind the gap are about to move.
    std::vector<uint32_t> ids;
    for (const ProfileData& p : manager.profiles) ids.push_back(p.profileId);

    manager.deleteProfile(c.index);

    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(manager.getProfileName(slot), c.namesAfter[slot]) << slot;
    // The index stays where it is as long as its slot is still named, even if another profile has
    // moved in: deleting slot 0 of four with 2 current leaves 2, which now holds P3. With three
    // profiles the same deletion frees slot 2, and the index falls to 0.
    EXPECT_EQ(manager.currentProfile, c.currentAfter);
    // Identities of the named slots stay unique, and a free last slot is all zero.
    std::set<uint32_t> seen;
    for (const ProfileData& p : manager.profiles) {
        if (p.name.getText().empty()) {
            const std::vector<uint8_t> bytes = recordBytes(p);
            // Only slot 9 is compared byte for byte; the other free slots are judged by their
            // empty names alone.
            if (&p == &manager.profiles[9]) {
                EXPECT_EQ(bytes, std::vector<uint8_t>(sizeof(ProfileData), 0));
            }
            continue;
        }
        // insert() reports false for an id already seen, as would happen if a profile were copied
        // down while its old slot kept the name.
        EXPECT_TRUE(seen.insert(p.profileId).second) << "two slots share profile id " << p.profileId;
    }
    // The identity must travel with the name: after deleting slot 1 of three, slot 1 carries the
    // id that slot 2 had. Slot 9 has no successor, and a deleted last profile leaves nothing to
    // compare.
    if (c.index >= 0 && c.index < 9 && !c.namesAfter[c.index].empty()) {
        EXPECT_EQ(manager.profiles[c.index].profileId, ids[c.index + 1]);
    }
}

// Stands for a free slot, so that the ten expected names fit on a line.
const std::u16string E;
// The case names become part of the test names, so each must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDeleteTest,
    ::testing::Values(DeleteCase{"CurrentMiddle", {0, 1, 2}, 1, 1, {u"P0", u"P2", E, E, E, E, E, E, E, E}, 1},
                      DeleteCase{"CurrentLastNamed", {0, 1}, 1, 1, {u"P0", E, E, E, E, E, E, E, E, E}, 0},
                      DeleteCase{"OnlyProfile", {0}, 0, 0, {E, E, E, E, E, E, E, E, E, E}, 0},
                      DeleteCase{"OtherThanCurrent", {0, 1, 2}, 0, 2, {u"P0", u"P1", E, E, E, E, E, E, E, E}, 0},
                      DeleteCase{"BeforeCurrent", {0, 1, 2, 3}, 2, 0, {u"P1", u"P2", u"P3", E, E, E, E, E, E, E}, 2},
                      DeleteCase{
                          "BeforeCurrentLeavingItFree", {0, 1, 2}, 2, 0, {u"P1", u"P2", E, E, E, E, E, E, E, E}, 0},
                      DeleteCase{"FullTableMiddle",
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                 3,
                                 3,
                                 {u"P0", u"P1", u"P2", u"P4", u"P5", u"P6", u"P7", u"P8", u"P9", E},
                                 3},
                      DeleteCase{"FullTableLastSlot",
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                 9,
                                 9,
                                 {u"P0", u"P1", u"P2", u"P3", u"P4", u"P5", u"P6", u"P7", u"P8", E},
                                 0},
                      DeleteCase{"FullTableCurrentInLastSlot",
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                 9,
                                 4,
                                 {u"P0", u"P1", u"P2", u"P3", u"P5", u"P6", u"P7", u"P8", u"P9", E},
                                 0},
                      DeleteCase{"IndexBelowRange", {0, 1}, 1, -1, {u"P0", u"P1", E, E, E, E, E, E, E, E}, 1},
                      DeleteCase{"IndexAboveRange", {0, 1}, 1, 10, {u"P0", u"P1", E, E, E, E, E, E, E, E}, 1}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileManagerTest, SavedTableComesBackByteForByteThroughTheContainer) {
    std::vector<uint8_t> saved;
    {
        ProfileManager manager;
        manager.addProfile(u"Ann");
        manager.addProfile(u"Bj\u00F6rn");
        manager.addProfile(u"Chi");
        manager.profiles[1].score.set(12345);
        manager.profiles[1].advanceLevel();
        manager.profiles[1].bHasSavedGame = 1;
        // A reserved byte gets a value too, to show that the whole record is stored and not just
        // the fields in use.
        manager.profiles[2].reserved[1] = 0x5A;
        manager.currentProfile = 1;
        // Must be the last step inside the braces: the destructor writes the file right after it,
        // and the snapshot has to match what is written.
        saved = bytesOf(manager);
    }
    // The file is the container around exactly the record.
    CheckedBlob blob;
    // The container is opened with the hash of the file name followed by 1.47 and with the exact
    // record size. A failure ends the test here, as the data could not be compared.
    ASSERT_TRUE(blob.readFile(FileManager::hashName(u"Vivadevi.pro1.47"), utf8ToWString(profilePath()), 18484));
    EXPECT_EQ(blob.data, saved);
    struct stat info {};
    ASSERT_EQ(stat(profilePath().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write
    // the file, and nobody else has access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ProfileManager reloaded;
    // Loading also announces the current profile, which cuts long names; this one is under sixteen
    // units, so no byte changes.
    EXPECT_EQ(bytesOf(reloaded), saved);
    EXPECT_EQ(reloaded.getProfileName(1), u"Bj\u00F6rn");
    EXPECT_EQ(reloaded.profiles[1].score.rekey(), 12345);
}

class ProfileFileDamageTest : public ProfileManagerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ProfileFileDamageTest, DamagedFileLeavesTheTableZeroed) {
    std::vector<uint8_t> stored;
    {
        ProfileManager manager;
        manager.addProfile(u"Ann");
        stored = bytesOf(manager);
    }
    // Has to come after the braces: the first manager's destructor saves a good file, which would
    // otherwise replace the damaged one.
    writeDamagedUserFile(GetParam().damage, stored, "Vivadevi.pro");
    ProfileManager manager;
    EXPECT_EQ(manager.getProfileCount(), 0);
    // Not even part of the stored profile may survive; the result equals a first start.
    EXPECT_EQ(bytesOf(manager), std::vector<uint8_t>(18484, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFileDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileManagerTest, StoredCurrentIndexOutsideTheSlotsBecomesZero) {
    // 10 is the first index past the slots. The other two would be negative as signed numbers, so
    // a signed comparison with 10 would let them through.
    for (uint32_t stored : {10u, 0x80000000u, 0xFFFFFFFFu}) {
        ProfileManagerRecord record;
        // Wipes whatever the constructors set, leaving free slots as zeros. The cast keeps
        // compilers from warning about memset on a class type.
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        record.profiles[0].name.assign(u"Ann");
        record.currentProfile = stored;
        writeUserFile(recordBytes(record), "Vivadevi.pro");
        ProfileManager manager;
        EXPECT_EQ(manager.currentProfile, 0u) << stored;
        EXPECT_EQ(manager.getProfileName(0), u"Ann");
    }
}

TEST_F(ProfileManagerTest, NameWithoutATerminatorIsReadWithinItsField) {
    ProfileManagerRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    // Slot 0 is current, because the index was zeroed, and slot 1 is not. That is why the two
    // names end at different lengths.
    for (int slot : {0, 1}) {
        // Fills the field to its last byte, leaving no room for a terminator; text running on into
        // the id would show up as Bs.
        std::memset(record.profiles[slot].name.bytes, 'A', 256);
        record.profiles[slot].profileId = 0x42424242;  // "BBBB" right behind the field
    }
    writeUserFile(recordBytes(record), "Vivadevi.pro");
    ProfileManager manager;
    // The name is cut to its field's 255 bytes of text and gets its terminator on loading.
    EXPECT_EQ(manager.getProfileName(1), std::u16string(255, u'A'));
    // The current slot's name is cut when it is announced, and gets its terminator.
    EXPECT_EQ(manager.getProfileName(0), std::u16string(16, u'A'));
    // Each A takes one byte, so the end of the sixteen-unit name is also byte 16.
    EXPECT_EQ(manager.profiles[0].name.bytes[16], 0);
}

// A correctly signed file with counters no play can produce: each is brought into range with a log line,
// never ending the game; the mark that keeps a forged score unsigned stays.
TEST_F(ProfileManagerTest, CountersOutsideTheirRangesAreClampedWhenLoaded) {
    struct Case {
        // A pointer to member lets one loop store and read back whichever counter the row names.
        MaskedInt ProfileData::*counter;
        int32_t stored, loaded;
        const char* line;  // the log line, or null when the value is in range
    } cases[] = {
        {&ProfileData::level, INT32_MAX, 83, "ProfileManager::load(): Profile 0: level 2147483647 out of range, set to 83."},
        {&ProfileData::level, -1, 0, "ProfileManager::load(): Profile 0: level -1 out of range, set to 0."},
        {&ProfileData::level, 82, 82, nullptr},
        {&ProfileData::highestLevel, 84, 83, "ProfileManager::load(): Profile 0: highestLevel 84 out of range, set to 83."},
        {&ProfileData::score, INT32_MIN, 0, "ProfileManager::load(): Profile 0: score -2147483648 out of range, set to 0."},
        {&ProfileData::score, INT32_MAX, INT32_MAX, nullptr},
        {&ProfileData::lives, -5, 0, "ProfileManager::load(): Profile 0: lives -5 out of range, set to 0."},
        {&ProfileData::lives, 1000, 999, "ProfileManager::load(): Profile 0: lives 1000 out of range, set to 999."},
        {&ProfileData::stars, 100, 99, "ProfileManager::load(): Profile 0: stars 100 out of range, set to 99."},
        {&ProfileData::unsignedMarks, -7, -7, nullptr},
    };
    for (const Case& c : cases) {
        ProfileManagerRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        // Starts from a default profile instead of zeros, so the row's counter is the only one set
        // to an unusual value and at most one log line is expected.
        record.profiles[0] = ProfileData();
        record.profiles[0].name.assign(u"Ann");
        (record.profiles[0].*c.counter).set(c.stored);
        writeUserFile(recordBytes(record), "Vivadevi.pro");
        LoggedEngine logged;
        // The engine's log stays in its own folder; the profiles are read from this test's folder.
        testsupport::ScopedEnv userData{"XDG_DATA_HOME", dir.path()};
        ProfileManager manager;
        EXPECT_EQ((manager.profiles[0].*c.counter).rekey(), c.loaded) << c.stored;
        // Keeps only the lines from loading; the manager also logs its announcement of the current
        // profile.
        std::vector<std::string> loads;
        for (const std::string& line : logged.logTexts())
            if (line.rfind("ProfileManager::load", 0) == 0) loads.push_back(line);
        EXPECT_EQ(loads, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.stored;
    }
}

TEST_F(ProfileManagerTest, AProfilePastTheLastLevelKeepsNoSavedGame) {
    ProfileManagerRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    for (int slot : {0, 1}) {
        record.profiles[slot] = ProfileData();
        record.profiles[slot].name.assign(u"Ann");
        record.profiles[slot].bHasSavedGame = 1;
    }
    // Levels start at 0, so a level equal to the count lies just past the last one, and the count
    // minus one is the last. The pair pins down the border between dropping and keeping the saved
    // game.
    record.profiles[0].level.set(ProfileData::kLevelCount);
    record.profiles[1].level.set(ProfileData::kLevelCount - 1);
    writeUserFile(recordBytes(record), "Vivadevi.pro");
    ProfileManager manager;
    EXPECT_EQ(manager.profiles[0].bHasSavedGame, 0);
    EXPECT_EQ(manager.profiles[1].bHasSavedGame, 1);
}

}  // namespace
