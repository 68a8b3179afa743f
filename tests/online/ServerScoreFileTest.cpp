// The score table's file beside other programs while the server runs: a reader holding a transaction and a
// backup cost no upload, and rows an operator deletes or adds by hand are counted at the next upload.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "RawHttpClient.h"
#include "RimoServer.h"
#include "TestServer.h"
#include "support/ScoreRecordFixture.h"

namespace {

using namespace onlinetest;

constexpr uint32_t kKey = 0x1234ABCD;

ServerOptions unlimited() {
    return scoreUploadsUnlimited(kKey);
}

// Another program's connection to an SQLite file, closed at the end of its scope.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
    }
    ~OtherConnection() {
        sqlite3_finalize(reading);
        sqlite3_close(db);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The rows of the score table, or -1.
    int64_t rows() {
        sqlite3_stmt* count = nullptr;
        int64_t rows = -1;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        return rows;
    }
    // Starts a read transaction and keeps it open, as a query stopped halfway through its rows does.
    bool holdRead() {
        return exec("BEGIN") && sqlite3_prepare_v2(db, "SELECT name FROM scores", -1, &reading, nullptr) == SQLITE_OK &&
               sqlite3_step(reading) == SQLITE_ROW;
    }
    bool endRead() {
        sqlite3_finalize(reading);
        reading = nullptr;
        return exec("COMMIT");
    }
    // Copies the whole file as the command-line shell's ".backup" does; false when the copy fails.
    bool backupTo(const std::string& path) {
        sqlite3* copy = nullptr;
        bool ok = sqlite3_open(path.c_str(), &copy) == SQLITE_OK;
        sqlite3_backup* backup = ok ? sqlite3_backup_init(copy, "main", db, "main") : nullptr;
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        sqlite3_close(copy);
        return ok;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* reading = nullptr;
};

std::string upload(const TestServer& running, const std::vector<testsupport::ScoreLine>& lines, uint32_t installation) {
    const std::string record = testsupport::makeScoreRecord(kKey, lines, installation);
    return roundTrip(running.port, formPost("/rimo/highscoreupload.php", "b0und",
                                            formBody("b0und", {{"HSTfile", "Vivadevi.hst", record}})));
}

}  // namespace

TEST(ServerScoreFile, AReaderHoldingATransactionAndABackupCostNoUpload) {
    TestServer running(unlimited());
    ASSERT_GT(running.port, 0);
    const std::string file = running.dir.path() + "/scores.sqlite";
    ASSERT_EQ(statusOf(upload(running, {{"Ann", 3, 700}, {"Bo", 2, 600}}, 1)), 200);

    OtherConnection reader(file);
    ASSERT_TRUE(reader.holdRead()) << sqlite3_errmsg(reader.db);
    const std::string beside = upload(running, {{"Cy", 1, 500}}, 2);
    EXPECT_EQ(statusOf(beside), 200) << bodyOf(beside);
    EXPECT_EQ(reader.rows(), 2) << "the reader keeps the rows its transaction began with";
    ASSERT_TRUE(reader.endRead());
    EXPECT_EQ(reader.rows(), 3);

    // A backup taken while the server runs holds every row answered 200, the one just sent too.
    ASSERT_EQ(statusOf(upload(running, {{"Di", 1, 400}}, 3)), 200);
    ASSERT_TRUE(reader.backupTo(running.dir.path() + "/backup.sqlite"));
    const std::string after = upload(running, {{"Ed", 1, 300}}, 4);
    EXPECT_EQ(statusOf(after), 200) << bodyOf(after);
    OtherConnection copy(running.dir.path() + "/backup.sqlite");
    EXPECT_EQ(copy.rows(), 4);
}

TEST(ServerScoreFile, RowsChangedByHandAreCountedAtTheNextUpload) {
    ServerOptions options = unlimited();
    options.maxScoreRows = 3;
    TestServer running(options);
    ASSERT_GT(running.port, 0);
    OtherConnection operatorsShell(running.dir.path() + "/scores.sqlite");
    struct Step {
        const char* byHand;  // run before the upload, or null
        std::vector<testsupport::ScoreLine> lines;
        int status;
    };
    const Step steps[] = {
        {nullptr, {{"Ann", 3, 700}, {"Bo", 2, 600}, {"Cy", 1, 500}}, 200},  // full
        {nullptr, {{"Di", 1, 400}}, 507},
        {"DELETE FROM scores WHERE name = 'Bo'", {{"Di", 1, 400}}, 200},  // room for one, taken
        {nullptr, {{"Ed", 1, 300}}, 507},
        {"DELETE FROM scores WHERE name IN ('Cy', 'Di')", {{"Ed", 1, 300}}, 200},  // room for two
        // The row added by hand fills the table.
        {"INSERT INTO scores (installation, country, name, level, score, time, received)"
         " VALUES (9, 'DE', 'Flo', 1, 200, 1800000000, 1800000000)",
         {{"Gus", 1, 100}}, 507},
    };
    uint32_t installation = 1;
    for (const Step& step : steps) {
        if (step.byHand) {
            ASSERT_TRUE(operatorsShell.exec(step.byHand)) << sqlite3_errmsg(operatorsShell.db);
        }
        const std::string reply = upload(running, step.lines, installation++);
        EXPECT_EQ(statusOf(reply), step.status) << step.lines[0].name << ": " << bodyOf(reply);
    }
    EXPECT_EQ(operatorsShell.rows(), 3);
}
