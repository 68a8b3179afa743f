#include "ScoreStore.h"

#include <sqlite3.h>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY, installation INTEGER NOT NULL, country TEXT NOT NULL, name TEXT NOT NULL,"
    " level INTEGER NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL, received INTEGER NOT NULL,"
    " UNIQUE (installation, name, level, score, time));"
    "CREATE INDEX IF NOT EXISTS scores_by_score ON scores (score DESC);";

// Frees a prepared statement at the end of its scope.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

ScoreStore::~ScoreStore() {
    sqlite3_close(db);
}

bool ScoreStore::exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ScoreStore::open(const std::string& path, std::string& reason) {
    std::lock_guard lock(mutex);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        !exec(kSchema)) {
        reason = db ? sqlite3_errmsg(db) : "out of memory";
        return false;
    }
    return true;
}

int32_t ScoreStore::store(const ScoreRecord& record, int64_t receivedAt) {
    std::lock_guard lock(mutex);
    Statement insert;
    if (sqlite3_prepare_v2(db,
                           "INSERT OR IGNORE INTO scores (installation, country, name, level, score, time, received)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert.handle, nullptr) != SQLITE_OK ||
        !exec("BEGIN"))
        return -1;
    int32_t added = 0;
    for (const ScoreEntry& entry : record.entries) {
        if (entry.name.empty() || entry.score <= 0) continue;
        sqlite3_reset(insert.handle);
        sqlite3_bind_int64(insert.handle, 1, record.installation);
        sqlite3_bind_text(insert.handle, 2, record.country.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 3, entry.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.handle, 4, entry.level);
        sqlite3_bind_int(insert.handle, 5, entry.score);
        sqlite3_bind_int64(insert.handle, 6, entry.time);
        sqlite3_bind_int64(insert.handle, 7, receivedAt);
        if (sqlite3_step(insert.handle) != SQLITE_DONE) {
            exec("ROLLBACK");
            return -1;
        }
        added += sqlite3_changes(db);
    }
    return exec("COMMIT") ? added : -1;
}

std::vector<TableRow> ScoreStore::best(int32_t count) {
    std::lock_guard lock(mutex);
    std::vector<TableRow> rows;
    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT name, country, level, score, time FROM scores ORDER BY score DESC, time LIMIT ?",
                           -1, &select.handle, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_bind_int(select.handle, 1, count);
    while (sqlite3_step(select.handle) == SQLITE_ROW) {
        TableRow row;
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
        row.country = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 1));
        row.level = sqlite3_column_int(select.handle, 2);
        row.score = sqlite3_column_int(select.handle, 3);
        row.time = sqlite3_column_int64(select.handle, 4);
        rows.push_back(std::move(row));
    }
    return rows;
}
