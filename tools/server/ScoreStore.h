#pragma once
// The world-wide score table in an SQLite file: entries from signed uploads, one row per distinct entry.
#include <cstdint>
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
    ScoreStore() = default;
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens (creating when missing) the table file; false with reason on failure.
    bool open(const std::string& path, std::string& reason);
    // Stores the record's entries that have a name and a positive score; returns how many were new, or -1
    // when the file could not be written.
    int32_t store(const ScoreRecord& record, int64_t receivedAt);
    // The best rows, highest score first.
    std::vector<TableRow> best(int32_t count);

private:
    bool exec(const char* sql);

    std::mutex mutex;  // the server answers on several threads
    sqlite3* db = nullptr;
};
