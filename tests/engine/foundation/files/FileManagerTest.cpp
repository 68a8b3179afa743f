/*
 * Exercises archive mounting, lookup and reading, archive authoring, and the checked user files
 * that hold profile and configuration records. Archive tests write a small archive into the
 * working directory, mount it with useWad and read entries back through the fixture's file
 * manager. User-file tests call static save and load functions on a temporary folder and compare
 * the bytes on disk before and after. Failures come in two kinds: a bad or missing archive ends
 * the process, which runFatal observes, while a bad user file makes the load return false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/WadFormat.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/serialise/CheckedBlob.h"
#include "platform/AtomicFile.h"

using namespace filetest;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

// Repeats one phrase past the wanted length and cuts it to exactly n bytes, so deflate shrinks it
// well. Zero gives an empty string.
std::string compressible(size_t n) {
    std::string s;
    while (s.size() < n) s += "the train runs towards the tunnel; ";
    s.resize(n);
    return s;
}

// A linear congruential generator with a fixed seed yields the same bytes on each run. Unsigned
// arithmetic wraps by definition, and the top byte is taken because the low bits of such a
// generator repeat quickly.
std::string noise(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) c = char((x = x * 1103515245u + 12345u) >> 24);
    return s;
}

// Covers a short text, a long repetitive entry, an empty one and one deflate cannot shrink, so a
// single compressed archive holds both packed and raw entries.
const Files kData = {
    {u"a.txt", "hello"},
    {u"gfx/big.bin", compressible(5000)},
    {u"empty", ""},
    {u"sfx/noise.raw", noise(300)},
};

class FileManagerTest : public testing::Test {
protected:
    FileEngine fx;
};

TEST_F(FileManagerTest, ServesEveryEntryByteForByteStoredAndCompressed) {
    for (bool compress : {false, true}) {
        std::string archive = compress ? "packed.dat" : "plain.dat";
        writeArchive(archive, kData, compress);
        fx.files->useWad(wide(archive));
        for (const auto& [name, bytes] : kData) {
            ASSERT_TRUE(fx.files->fileExists(name));
            EXPECT_EQ(fx.read(name), bytes) << wstringToUtf8(name);
        }
        const WadEntry& big = fx.files->entries.at(u"gfx/big.bin");
        // A packed entry is recognised by a stored size below its real size. The noise keeps 300
        // for both even in the compressing run, because packing it would gain nothing.
        if (compress) {
            EXPECT_LT(big.storedSize, big.size);
            EXPECT_EQ(fx.files->entries.at(u"sfx/noise.raw").storedSize, 300u) << "noise is stored raw";
        }
        fx.files->entries.clear();  // let the second archive serve the same names
    }
}

TEST_F(FileManagerTest, StoredEntryStreamEndsWithTheEntry) {
    writeArchive("data.dat", {{u"first", "12345"}, {u"second", "abcdefghij"}});
    fx.files->useWad(u"data.dat");
    uint32_t size = 0;
    auto stream = fx.files->open(u"first", &size);
    EXPECT_EQ(size, 5u);
    uint8_t buffer[64];
    // The buffer is larger than the entry on purpose: a stream that knew only the archive file
    // would run on into the second entry's bytes.
    EXPECT_EQ(stream->read(buffer, 64), 5);
    EXPECT_EQ(stream->read(buffer, 64), 0);
    // Seeking counts from the start of the entry, not of the archive. Position 2 in "12345" leaves
    // "345", so three bytes come back and the first is '3'.
    stream->seek(2);
    EXPECT_EQ(stream->read(buffer, 64), 3);
    EXPECT_EQ(buffer[0], '3');
}

TEST_F(FileManagerTest, MountedArchiveIsItsOwnEmptyEntry) {
    writeArchive("data.dat", {{u"x", "xyz"}});
    fx.files->useWad(u"data.dat");
    EXPECT_TRUE(fx.files->fileExists(u"data.dat"));
    // Starts at a value other than the expected zero, so the check fails if open leaves the size
    // unset.
    uint32_t size = 99;
    auto stream = fx.files->open(u"data.dat", &size);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(readAll(*stream, 0), "");
}

TEST_F(FileManagerTest, ArchivesAndDiskNeverStandInForEachOther) {
    writeArchive("data.dat", {{u"inside.txt", "archived"}});
    writeFileBytes("outside.txt", {'d', 'i', 's', 'k'});
    fx.files->useWad(u"data.dat");
    EXPECT_FALSE(fx.files->fileExists(u"outside.txt"));
    EXPECT_TRUE(fx.files->fileExists(u"inside.txt"));
    // The flag switches the lookup over completely: disk files become visible and the archive's
    // entries stop being found, although the archive is still mounted.
    fx.files->bForceDisk = true;
    EXPECT_TRUE(fx.files->fileExists(u"outside.txt"));
    EXPECT_EQ(fx.read(u"outside.txt"), "disk");
    EXPECT_FALSE(fx.files->fileExists(u"inside.txt"));
}

TEST_F(FileManagerTest, FirstMountedArchiveWinsAndMountingTwiceOpensNothing) {
    writeArchive("data.dat", {{u"same.txt", "from data"}});
    writeArchive("lang.dat", {{u"same.txt", "from language"}, {u"flag.png", "flag"}});
    fx.files->useWad(u"data.dat");
    fx.files->useWad(u"lang.dat");
    // The archive is already open, so this third call must add no child to openWads; the count
    // stays at two.
    fx.files->useWad(u"data.dat");
    EXPECT_EQ(fx.files->currentWad, u"data.dat");
    EXPECT_EQ(fx.files->openWads->countChildren(), 2);
    EXPECT_EQ(fx.read(u"same.txt"), "from data");
    EXPECT_EQ(fx.read(u"flag.png"), "flag");
}

TEST_F(FileManagerTest, NamesAreComparedExactly) {
    // Two names that differ in case and slash direction live side by side in one archive, so any
    // folding of case or separators would make them collide.
    writeArchive("data.dat", {{u"Gfx/Logo.png", "1"}, {u"gfx\\logo.png", "2"}});
    fx.files->useWad(u"data.dat");
    const std::pair<const char16_t*, bool> cases[] = {
        {u"Gfx/Logo.png", true},  {u"gfx/logo.png", false},   {u"Gfx\\Logo.png", false},
        {u"gfx\\logo.png", true}, {u"./Gfx/Logo.png", false},
    };
    for (const auto& [name, exists] : cases) EXPECT_EQ(fx.files->fileExists(name), exists) << wstringToUtf8(name);
}

TEST_F(FileManagerTest, Hq2xMountsItsArchiveAndOverridesOnlyDiskFiles) {
    // At level 2 the mount looks for the archive name with ".hq2x" appended, and disk reads try
    // the override.hq2x folder first. A file with no counterpart there, such as only.png, falls
    // back to its plain path.
    qel->hq2x = 2;
    writeArchive("data.dat.hq2x", {{u"pic.png", "archived"}});
    std::filesystem::create_directory("override.hq2x");
    writeFileBytes("pic.png", {'p', 'l', 'a', 'i', 'n'});
    writeFileBytes("override.hq2x/pic.png", {'o', 'v', 'e', 'r'});
    writeFileBytes("only.png", {'o', 'n', 'l', 'y'});
    fx.files->useWad(u"data.dat");
    EXPECT_EQ(fx.files->currentWad, u"data.dat.hq2x");
    // The archive is in use here, so its bytes win even though both the plain file and the
    // override exist on disk.
    EXPECT_EQ(fx.read(u"pic.png"), "archived");
    fx.files->bForceDisk = true;
    EXPECT_EQ(fx.read(u"pic.png"), "over");
    EXPECT_EQ(fx.read(u"only.png"), "only");
    EXPECT_EQ(FileManager::getOverridePath(u"pic.png"), u"override.hq2x/pic.png");
    // At level 1 the path comes back unchanged, even though the override file still exists.
    qel->hq2x = 1;
    EXPECT_EQ(FileManager::getOverridePath(u"pic.png"), u"pic.png");
}

TEST_F(FileManagerTest, AuthoringModeWritesTheRecordedFilesAsAnArchive) {
    std::filesystem::create_directories("wad/win");
    writeFileBytes("one.txt", {'1'});
    writeFileBytes("two.txt", {'2', '2'});
    // With creation on and use off, reads are served from disk and their names recorded as
    // entries. Reading one.txt twice must still leave two entries.
    fx.files->bCreateWad = true;
    fx.files->bUseWad = false;
    fx.files->useWad(u"data.dat");
    fx.read(u"one.txt");
    fx.read(u"two.txt");
    fx.read(u"one.txt");
    EXPECT_EQ(fx.files->entries.size(), 2u);
    fx.files.reset();  // writes the archive, reading the files through the engine's file manager

    // The engine still holds a raw pointer to the destroyed manager, so it has to be pointed at
    // the new one before anything reads through it.
    fx.files = std::make_unique<FileManager>();
    qel->pFileManager = fx.files.get();
    fx.files->useWad(u"wad/win/data.dat");
    EXPECT_EQ(fx.read(u"one.txt"), "1");
    EXPECT_EQ(fx.read(u"two.txt"), "22");
    EXPECT_EQ(fx.files->entries.at(u"two.txt").storedSize, 2u);
}

// Each damaged archive ends the process through the fatal path, naming the archive; nothing is over-read.
struct DamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
};

// The offsets refer to the uncompressed two-entry archive built by the test below. Bytes 0 to 3
// hold the version, 4 to 7 the count, and the first 92-byte record starts at 8 with an 80-byte
// name. The directory ends at 192, so 150 bytes cut the second record. A count of 0x40 would need
// 8 + 64 * 92 = 5896 bytes, far more than the file has. Setting byte 7 to 0x80 makes the count
// negative, and byte 8 + 83 is the high byte of the first entry's offset.
std::vector<DamageCase> damageCases() {
    return {
        {"header cut short", [](auto& b) { b.resize(5); }, "damaged"},
        {"directory cut short", [](auto& b) { b.resize(150); }, "damaged"},
        {"data cut short", [](auto& b) { b.resize(b.size() - 3); }, "damaged"},
        {"record count too large", [](auto& b) { b[4] = 0x40; }, "damaged"},
        {"negative record count", [](auto& b) { b[7] = 0x80; }, "damaged"},
        {"name without an end",
         [](auto& b) {
             for (int i = 0; i < 80; ++i) b[8 + i] = 'a';
         },
         "damaged"},
        {"offset past the end", [](auto& b) { b[8 + 83] = 0x7F; }, "damaged"},
        {"wrong version", [](auto& b) { b[0] = 3; }, "wadVersion == WAD_VERSION"},
    };
}

TEST_F(FileManagerTest, DamagedArchiveIsAFatalErrorNamingTheFile) {
    writeArchive("good.dat", {{u"a.bin", compressible(400)}, {u"b.bin", "bbbb"}});
    const std::vector<uint8_t> good = readFileBytes("good.dat");
    for (const DamageCase& c : damageCases()) {
        // Damage is applied to a fresh copy, so one case never carries over into the next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        writeFileBytes("bad.dat", bytes);
        std::string output;
        int status = runFatal([&] { fx.files->useWad(u"bad.dat"); }, output);
        EXPECT_EQ(status, 255) << c.what;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
        // The version case is stopped by an assertion whose text is the failed expression, so the
        // archive's name is looked for only in the "damaged" cases.
        if (std::string(c.message) == "damaged") {
            EXPECT_NE(output.find("bad.dat"), std::string::npos) << output;
        }
    }
}

TEST_F(FileManagerTest, CorruptCompressedEntryFailsTheInflateAssertion) {
    writeArchive("data.dat", {{u"big", compressible(3000)}}, true);
    std::vector<uint8_t> bytes = readFileBytes("data.dat");
    // The single record ends at 8 + 92 = 100 and padding moves the data to 104, so this flips a
    // byte ten into the deflate stream. The directory stays valid: mounting succeeds, and the
    // damage shows only when the entry is read.
    bytes[104 + 10] ^= 0xFF;
    writeFileBytes("data.dat", bytes);
    fx.files->useWad(u"data.dat");
    std::string output;
    EXPECT_EQ(runFatal([&] { fx.read(u"big"); }, output), 255);
    EXPECT_NE(output.find("Assertion failed."), std::string::npos) << output;
}

TEST_F(FileManagerTest, MissingFilesAreFatalWithTheirMessages) {
    writeArchive("data.dat", {{u"x", "x"}});
    fx.files->useWad(u"data.dat");
    // The first three calls look for names through the mounted archive or try to mount a missing
    // one; the last checks the disk directly. Messages with an errno are matched up to the number,
    // which is left open.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { fx.files->open(u"nope.png"); }, "WAD entry nope.png not found."},
        {[&] { fx.files->verifyFile(u"nope.png"); }, "File 'nope.png' does not exist."},
        {[&] { fx.files->useWad(u"missing.dat"); }, "Failed to open file 'missing.dat' (errno "},
        {[&] { fx.files->verifyFileDisk(u"nope.png"); }, "File nope.png verification failed (errno "},
    };
    for (const auto& [call, message] : cases) {
        std::string output;
        EXPECT_EQ(runFatal(call, output), 255) << message;
        EXPECT_NE(output.find(message), std::string::npos) << output;
    }
}

// User files: the profile and configuration records in the checked container.
class UserFileTest : public testing::Test {
protected:
    // The fault is global to the process. Clearing it here keeps a test that stops early at a
    // failed ASSERT from breaking the writes of later tests.
    void TearDown() override { platform::setAtomicWriteFault(platform::AtomicWriteFault::None); }
    testsupport::TempDir dir;
    // Initialised from dir, so dir must stay declared before it.
    std::u16string folder = wide(dir.path());
    std::string record = compressible(3120);
};

TEST_F(UserFileTest, RoundTripsOnlyWithSameNameSaltAndSize) {
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), folder, u"player.pro", u"1.47");
    std::string loaded(record.size(), '\0');
    ASSERT_TRUE(FileManager::loadUserFile(loaded.data(), uint32_t(loaded.size()), folder, u"player.pro", u"1.47"));
    EXPECT_EQ(loaded, record);

    // The copy has intact contents, so its name is the one thing that can give it away: the name
    // is part of what the container checks.
    std::filesystem::copy_file(dir.file("player.pro"), dir.file("other.pro"));
    struct Case {
        uint32_t size;
        const char16_t* name;
        const char16_t* salt;
    };
    const Case rejected[] = {
        {3119, u"player.pro", u"1.47"},                                  // one byte short of the record
        {3121, u"player.pro", u"1.47"}, {3120, u"player.pro", u"1.46"},  // written by another version
        {3120, u"other.pro", u"1.47"},                                   // copied under another name
        {3120, u"absent.pro", u"1.47"},
    };
    for (const Case& c : rejected) {
        // The filler makes a partial write visible; a load that copied first and checked later
        // would leave other bytes behind.
        std::string destination(c.size, '#');
        EXPECT_FALSE(FileManager::loadUserFile(destination.data(), c.size, folder, c.name, c.salt));
        EXPECT_EQ(destination, std::string(c.size, '#')) << "destination must stay untouched";
    }
    // A record of zero bytes has nothing to load, so it succeeds without a destination and without
    // the file existing.
    EXPECT_TRUE(FileManager::loadUserFile(nullptr, 0, folder, u"absent.pro", u"1.47"));
}

TEST_F(UserFileTest, ARejectedFileIsMovedAsideBeforeASaveCanReplaceIt) {
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), folder, u"player.pro", u"1.47");
    const auto intact = readFileBytes(dir.file("player.pro"));
    testsupport::writeFileBytes(dir.file("player.pro.damaged"), {1, 2, 3});  // from an earlier start
    auto damaged = intact;
    // Changing the last byte leaves the length as it was, so the load has to notice the change
    // from the contents.
    damaged.back() ^= 0x55;
    testsupport::writeFileBytes(dir.file("player.pro"), damaged);

    std::string loaded(3120, '#');
    EXPECT_FALSE(FileManager::loadUserFile(loaded.data(), 3120, folder, u"player.pro", u"1.47"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("player.pro")));
    // The newer damaged file replaces the one set aside earlier, and the save that follows must
    // leave it as it is.
    EXPECT_EQ(readFileBytes(dir.file("player.pro.damaged")), damaged);
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), folder, u"player.pro", u"1.47");
    EXPECT_EQ(readFileBytes(dir.file("player.pro.damaged")), damaged);
}

TEST_F(UserFileTest, AFifoOrFolderInPlaceOfAUserFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(dir.file("player.pro").c_str(), 0600), 0);
    // The second obstacle is a directory under the file's name; like the FIFO, it must give a
    // plain false and leave the destination as it was.
    std::filesystem::create_directory(dir.file("config.hst"));
    std::string loaded(3120, '#');
    // A reader that opened the FIFO would wait here for a writer that never comes.
    EXPECT_FALSE(FileManager::loadUserFile(loaded.data(), 3120, folder, u"player.pro", u"1.47"));
    EXPECT_FALSE(FileManager::loadUserFile(loaded.data(), 3120, folder, u"config.hst", u"1.47"));
    EXPECT_EQ(loaded, std::string(3120, '#'));
}

// The user-data folder ends in a slash; the paths the log shows (and the player's message quotes) name the
// files with one slash after it, as they lie on disk.
TEST_F(UserFileTest, AFolderEndingInASlashGetsNoSecond) {
    LoggedEngine logged;
    const std::u16string slashed = folder + u"/";
    // The first save fails just before the rename, which puts the path into the log once. The
    // second succeeds, and the load of the damaged file then logs the path again.
    platform::setAtomicWriteFault(platform::AtomicWriteFault::BeforeRename);
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), slashed, u"player.pro", u"1.47");
    platform::setAtomicWriteFault(platform::AtomicWriteFault::None);
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), slashed, u"player.pro", u"1.47");
    ASSERT_TRUE(std::filesystem::exists(dir.file("player.pro")));
    std::string loaded(record.size(), '\0');
    ASSERT_TRUE(FileManager::loadUserFile(loaded.data(), uint32_t(loaded.size()), slashed, u"player.pro", u"1.47"));
    EXPECT_EQ(loaded, record);
    auto damaged = readFileBytes(dir.file("player.pro"));
    damaged.back() ^= 0x55;
    writeFileBytes(dir.file("player.pro"), damaged);
    EXPECT_FALSE(FileManager::loadUserFile(loaded.data(), uint32_t(loaded.size()), slashed, u"player.pro", u"1.47"));

    const std::string named = "'" + dir.file("player.pro") + "'";
    size_t naming = 0;
    for (const std::string& line : logged.logTexts()) {
        EXPECT_EQ(line.find(dir.path() + "//"), std::string::npos) << line;
        // The comparison adds 0 or 1, so this counts lines that name the file, not how often the
        // name occurs.
        naming += line.find(named) != std::string::npos;
    }
    EXPECT_EQ(naming, 2u) << "the failed write and the damaged file";
}

TEST_F(UserFileTest, EmptyRecordLeavesTheOldFileAlone) {
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), folder, u"config.hst", u"1.47");
    auto before = readFileBytes(dir.file("config.hst"));
    // The pointer is valid and only the size is zero, so it is the size that makes the save skip
    // the file.
    FileManager::saveUserFile(record.data(), 0, folder, u"config.hst", u"1.47");
    EXPECT_EQ(readFileBytes(dir.file("config.hst")), before);
}

TEST_F(UserFileTest, WriteFailingMidwayKeepsTheOldFile) {
    FileManager::saveUserFile(record.data(), uint32_t(record.size()), folder, u"player.pro", u"1.47");
    auto before = readFileBytes(dir.file("player.pro"));
    // Same length as the old record but different bytes, so a replaced file would show in the
    // comparison even though its size had not changed.
    std::string newer = noise(3120);
    // The two faults stop the write at different stages, during the data and after it but before
    // the rename. The old file survives both because the new bytes go to a temporary file first.
    for (auto fault : {platform::AtomicWriteFault::AfterPartialWrite, platform::AtomicWriteFault::BeforeRename}) {
        platform::setAtomicWriteFault(fault);
        FileManager::saveUserFile(newer.data(), uint32_t(newer.size()), folder, u"player.pro", u"1.47");
        EXPECT_EQ(readFileBytes(dir.file("player.pro")), before);
    }
    platform::setAtomicWriteFault(platform::AtomicWriteFault::None);
    std::string loaded(3120, '\0');
    ASSERT_TRUE(FileManager::loadUserFile(loaded.data(), 3120, folder, u"player.pro", u"1.47"));
    EXPECT_EQ(loaded, record);
}

}  // namespace
