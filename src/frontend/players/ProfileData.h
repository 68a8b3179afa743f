#pragma once
// One player profile: name, random identity, six masked counters and the saved-game flag. Ten of them
// lie side by side in the profile file, so the structure is also a file format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/foundation/maths/MaskedInt.h"
#include "engine/foundation/text/FixedString.h"

struct ProfileData {
    // The ranges play keeps a profile in. Levels 0 to kLevelCount - 1 have designs; level kLevelCount is
    // reached by winning the last one, and the world map then shows the ending and starts over at 0.
    static constexpr int32_t kLevelCount = 83;
    // Far more lives than a whole game can earn (one per hundred stars, three at the start).
    static constexpr int32_t kMaxLives = 999;
    static constexpr int32_t kStarsPerLife = 100;  // stars run from 0 to kStarsPerLife - 1

    // A nameless profile with a fresh identity and fresh counters for a new game (lives 3).
    ProfileData();

    // Clears the name, draws a new identity, sets the highest level to 0 and starts a new game.
    void reset();
    // Starts a new game: score 0, lives 3, stars 0, level 0, unsignedMarks 0, no saved game.
    void resetGame();
    // Adds points (may be negative); the score never drops below 0 nor wraps past the 32-bit maximum.
    void addScore(int32_t points);
    // Adds a star; answers the stars still missing for the next life, or 0 (or less) when a life was won.
    int32_t addStar();
    // Moves to the next level and raises the highest level when the new level is above it.
    void advanceLevel();
    // Brings a profile read from a file into the ranges above (the name gets its terminator, a level
    // beyond the last design has no saved game); answers one line per field it changed, for the log.
    // unsignedMarks is left as read, so that no forged score becomes a signed one.
    std::vector<std::u16string> clampToRanges();
    // The path of this profile's saved game: the profile file's path, ".", the identity in 8 hex digits.
    std::u16string getSavedGamePath() const;

    FixedString<256> name;    // empty for a free slot of the profile manager
    uint32_t profileId;       // random identity; names the saved-game file
    MaskedInt level;          // current level index
    MaskedInt highestLevel;   // highest level index reached; survives new games
    MaskedInt score;          // points of the game in progress, never below 0
    MaskedInt lives;          // lives left
    MaskedInt stars;          // stars towards the next life
    MaskedInt unsignedMarks;  // the game's high-score entry is signed only while this is 0
    uint8_t bHasSavedGame;    // 1 while a saved game of this profile exists
    uint8_t reserved[3];      // kept as they are
};

static_assert(sizeof(ProfileData) == 1848);
static_assert(std::is_trivially_copyable_v<ProfileData> && std::is_standard_layout_v<ProfileData>);
static_assert(offsetof(ProfileData, profileId) == 256);
static_assert(offsetof(ProfileData, level) == 260);
static_assert(offsetof(ProfileData, highestLevel) == 524);
static_assert(offsetof(ProfileData, score) == 788);
static_assert(offsetof(ProfileData, lives) == 1052);
static_assert(offsetof(ProfileData, stars) == 1316);
static_assert(offsetof(ProfileData, unsignedMarks) == 1580);
static_assert(offsetof(ProfileData, bHasSavedGame) == 1844);
