#pragma once
// The world-wide score table in an SQLite file: entries from signed uploads, one row per distinct entry, up
// to a quota of rows. A row is never deleted: a full table takes nothing more until its host acts. The file
// keeps a write-ahead log, so that a reader beside the server (a backup, a query by hand) never holds up an
// upload, and each upload is on the disk before store returns.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ScoreRecord.h"

struct sqlite3;

struct TableRow {
    std::string name;
    std::string country;
    int32_t level = 0;
    int32_t score = 0;
    int64_t time = 0;
};

class ScoreStore {
public:
    enum class Result { Stored, Full, Refused, Failed };
    // Whether an upload's new rows may be added; asked once per upload, with the table's write lock held.
    using Admit = std::function<bool(int32_t rows)>;

    ScoreStore() = default;
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens (creating when missing) the table file, which may hold maxRows rows; false with reason on
    // failure.
    bool open(const std::string& path, uint64_t maxRows, std::string& reason);
    // Stores the record's kept entries (ScoreEntry::kept); added tells how many were new. Full, storing
    // nothing, when the table holds its quota or the new rows would take it beyond; Refused, storing
    // nothing, when admit (if given) refuses them. Rows another program added or deleted are counted.
    Result store(const ScoreRecord& record, int64_t receivedAt, int32_t& added, const Admit& admit = nullptr);
    // The best rows the table shows (a game's level and country, a name it shows), highest score first.
    std::vector<TableRow> best(int32_t wanted);

private:
    bool exec(const char* sql);
    // Counts the rows again when another connection has changed the file since the last count.
    bool recount();
    // Checks the quota, inserts and asks admit, within an open transaction; Stored leaves it to commit.
    Result storeWithin(const ScoreRecord& record, int64_t receivedAt, const Admit& admit, int32_t& added);
    // Inserts the kept entries within an open transaction; the rows added, or -1.
    int32_t insert(const ScoreRecord& record, int64_t receivedAt);

    std::mutex mutex;  // the server answers on several threads
    sqlite3* db = nullptr;
    uint64_t maxRows = 0;
    uint64_t count = 0;    // rows in the table
    int64_t counted = -1;  // the file's data version when count was read; this connection's commits keep it
};
