#pragma once
// A score record as the game uploads it (2992 bytes, signed with the given key), for the web server's
// tests and the fuzz seeds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ScoreRecord.h"

namespace testsupport {

struct ScoreLine {
    std::string name;
    int32_t level;
    int32_t score;
};

inline void putLE(std::string& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = char(value >> (8 * i));
}

// The record with the edition's texts given (version at most 15 bytes, country at most 4).
inline std::string makeScoreRecord(uint32_t key, const std::vector<ScoreLine>& lines, uint32_t installation = 77,
                                   const std::string& gameName = "Vivadevi", const std::string& version = "1.47",
                                   const std::string& country = "DE") {
    std::string record(ScoreRecord::kSize, '\0');
    record.replace(16, gameName.size(), gameName);
    record.replace(48, version.size(), version);
    putLE(record, 96, installation, 4);
    record.replace(100, country.size(), country);
    for (size_t k = 0; k < lines.size() && k < ScoreRecord::kEntries; ++k) {
        const size_t at = ScoreRecord::kEntryOffset + ScoreRecord::kEntrySize * k;
        record.replace(at + 16, lines[k].name.size(), lines[k].name);
        putLE(record, at + 272, uint32_t(lines[k].level), 4);
        putLE(record, at + 276, uint32_t(lines[k].score), 4);
        putLE(record, at + 280, 1800000000u + k, 8);
    }
    putLE(record, 2984, 1800000100u, 8);
    const auto digest = ScoreRecord::sign(record, key);
    std::memcpy(record.data(), digest.data(), 16);
    return record;
}

}  // namespace testsupport
