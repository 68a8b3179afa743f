#include "ScoreStore.h"

#include <sqlite3.h>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY, installation INTEGER NOT NULL, country TEXT NOT NULL, name TEXT NOT NULL,"
    " level INTEGER NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL, received INTEGER NOT NULL,"
    " UNIQUE (installation, name, level, score, time));"
    "CREATE INDEX IF NOT EXISTS scores_by_score ON scores (score DESC);";

// How long a write waits for another writer (a deletion by hand, a checkpoint) before it fails.
constexpr int kBusyMilliseconds = 5000;

// A reader never blocks the server's writes with the write-ahead log. Each commit is synced to the disk
// (FULL; NORMAL would lose the last commits in a power cut), so a 200 means the rows are kept. Where the
// file system cannot share the log's index between processes the rollback journal stays, and the busy
// timeout alone serves short readers.
constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";

// Frees a prepared statement at the end of its scope.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// The single integer a query answers; false when it fails.
bool integerOf(sqlite3* db, const char* sql, int64_t& value) {
    Statement query;
    if (sqlite3_prepare_v2(db, sql, -1, &query.handle, nullptr) != SQLITE_OK ||
        sqlite3_step(query.handle) != SQLITE_ROW)
        return false;
    value = sqlite3_column_int64(query.handle, 0);
    return true;
}

}  // namespace

ScoreStore::~ScoreStore() {
    sqlite3_close(db);
}

bool ScoreStore::exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ScoreStore::open(const std::string& path, uint64_t rowLimit, std::string& reason) {
    std::lock_guard lock(mutex);
    maxRows = rowLimit;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, kBusyMilliseconds) != SQLITE_OK || !exec(kJournal) || !exec(kSchema) || !recount()) {
        reason = db ? sqlite3_errmsg(db) : "out of memory";
        return false;
    }
    return true;
}

bool ScoreStore::recount() {
    int64_t version = 0, rows = 0;
    if (!integerOf(db, "PRAGMA data_version", version)) return false;
    if (version == counted) return true;
    if (!integerOf(db, "SELECT COUNT(*) FROM scores", rows)) return false;
    count = uint64_t(rows);
    counted = version;
    return true;
}

ScoreStore::Result ScoreStore::store(const ScoreRecord& record, int64_t receivedAt, int32_t& added,
                                     const Admit& admit) {
    std::lock_guard lock(mutex);
    added = 0;
    // The write lock from the start: the rows counted are those the insert then adds to.
    if (!exec("BEGIN IMMEDIATE")) return Result::Failed;
    int32_t inserted = 0;
    const Result result = storeWithin(record, receivedAt, admit, inserted);
    if (result == Result::Stored && exec("COMMIT")) {
        count += uint64_t(inserted);
        added = inserted;
        return result;
    }
    exec("ROLLBACK");
    return result == Result::Stored ? Result::Failed : result;
}

ScoreStore::Result ScoreStore::storeWithin(const ScoreRecord& record, int64_t receivedAt, const Admit& admit,
                                           int32_t& added) {
    if (!recount()) return Result::Failed;
    if (count >= maxRows) return Result::Full;
    added = insert(record, receivedAt);
    if (added < 0) return Result::Failed;
    if (count + uint64_t(added) > maxRows) return Result::Full;
    return !admit || admit(added) ? Result::Stored : Result::Refused;
}

int32_t ScoreStore::insert(const ScoreRecord& record, int64_t receivedAt) {
    Statement insert;
    if (sqlite3_prepare_v2(db,
                           "INSERT OR IGNORE INTO scores (installation, country, name, level, score, time, received)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert.handle, nullptr) != SQLITE_OK)
        return -1;
    int32_t added = 0;
    for (const ScoreEntry& entry : record.entries) {
        if (!entry.kept()) continue;
        sqlite3_reset(insert.handle);
        sqlite3_bind_int64(insert.handle, 1, record.installation);
        sqlite3_bind_text(insert.handle, 2, record.country.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 3, entry.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.handle, 4, entry.level);
        sqlite3_bind_int(insert.handle, 5, entry.score);
        sqlite3_bind_int64(insert.handle, 6, entry.time);
        sqlite3_bind_int64(insert.handle, 7, receivedAt);
        if (sqlite3_step(insert.handle) != SQLITE_DONE) return -1;
        added += sqlite3_changes(db);
    }
    return added;
}

std::vector<TableRow> ScoreStore::best(int32_t wanted) {
    std::lock_guard lock(mutex);
    std::vector<TableRow> shown;
    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT name, country, level, score, time FROM scores ORDER BY score DESC, time", -1,
                           &select.handle, nullptr) != SQLITE_OK)
        return shown;
    // A row with a value the game cannot send is passed over; the page still gets the rows it wants.
    while (shown.size() < size_t(wanted) && sqlite3_step(select.handle) == SQLITE_ROW) {
        TableRow row;
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
        row.country = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 1));
        row.level = sqlite3_column_int(select.handle, 2);
        row.score = sqlite3_column_int(select.handle, 3);
        row.time = sqlite3_column_int64(select.handle, 4);
        if (ScoreRecord::isGameLevel(row.level) && ScoreRecord::isGameCountry(row.country) &&
            ScoreRecord::isShownName(row.name))
            shown.push_back(std::move(row));
    }
    return shown;
}
