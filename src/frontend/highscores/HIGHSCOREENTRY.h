#pragma once
// One entry of the local high-score table, stored byte for byte in the configuration file and sent whole
// by the score upload.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/foundation/text/FixedString.h"
#include "frontend/players/ProfileData.h"

struct HIGHSCOREENTRY {
    // The ranges the game gives an entry. The name is a profile's, which the name entry keeps to 16 UTF-16
    // units; the level is a profile's level when its game ended (kLevelCount once the last level is won);
    // the score is a profile's, which never falls below 0.
    static constexpr size_t kLongestName = 16;
    static constexpr int32_t kLastLevel = ProfileData::kLevelCount;

    // Brings an entry read from a file into the ranges above (the name gets its terminator and is cut, the
    // level and the score are clamped) and marks a changed entry unsigned; answers one line per field it
    // changed, for the log.
    std::vector<std::u16string> clampToRanges();
    // Marks the entry unsigned: 01 followed by zeros in its digest.
    void markUnsigned();

    uint8_t digest[16];     // MD5 signature; 01 then zeros when unsigned, all zero in the default table
    FixedString<256> name;  // the player's name
    int32_t level;          // the level index reached
    int32_t score;          // the score
    int64_t time;           // when the entry was made, seconds since 1970-01-01 00:00 UTC
};

static_assert(sizeof(HIGHSCOREENTRY) == 288);
static_assert(std::is_trivially_copyable_v<HIGHSCOREENTRY> && std::is_standard_layout_v<HIGHSCOREENTRY>);
static_assert(offsetof(HIGHSCOREENTRY, name) == 16);
static_assert(offsetof(HIGHSCOREENTRY, level) == 272);
static_assert(offsetof(HIGHSCOREENTRY, score) == 276);
static_assert(offsetof(HIGHSCOREENTRY, time) == 280);
