#pragma once
// One entry of the local high-score table, stored byte for byte in the configuration file and sent whole
// by the score upload.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/foundation/text/FixedString.h"

struct HIGHSCOREENTRY {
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
