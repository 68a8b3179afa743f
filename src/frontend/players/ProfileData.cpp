#include "frontend/players/ProfileData.h"

#include <algorithm>

#include "engine/foundation/maths/Random.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ProfileManager.h"

namespace {

// Counters read from a file may hold any value; the sum wraps as 32-bit arithmetic does instead of
// overflowing a signed int.
int32_t wrappingAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// The value a counter holds, read without giving it a new key: a profile read back unchanged stays the
// same bytes.
int32_t peek(const MaskedInt& cell) {
    return int32_t(cell.word(MaskedInt::kKeyWord) ^ cell.word(MaskedInt::kMaskedWord));
}

struct CounterRange {
    MaskedInt ProfileData::*counter;
    const char16_t* name;
    int32_t low;
    int32_t high;
};

constexpr CounterRange kCounterRanges[] = {
    {&ProfileData::level, u"level", 0, ProfileData::kLevelCount},
    {&ProfileData::highestLevel, u"highestLevel", 0, ProfileData::kLevelCount},
    {&ProfileData::score, u"score", 0, INT32_MAX},
    {&ProfileData::lives, u"lives", 0, ProfileData::kMaxLives},
    {&ProfileData::stars, u"stars", 0, ProfileData::kStarsPerLife - 1},
};

}  // namespace

ProfileData::ProfileData() : profileId(0), bHasSavedGame(0), reserved{} {
    reset();
}

void ProfileData::reset() {
    name.assign(u"");
    profileId = sharedRandom.nextWord();
    highestLevel.set(0);
    resetGame();
}

void ProfileData::resetGame() {
    score.set(0);
    lives.set(3);
    stars.set(0);
    level.set(0);
    unsignedMarks.set(0);
    bHasSavedGame = 0;
}

void ProfileData::addScore(int32_t points) {
    int64_t sum = int64_t(score.rekey()) + points;
    score.set(int32_t(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

int32_t ProfileData::addStar() {
    int32_t count = wrappingAdd(stars.rekey(), 1);
    stars.set(count);
    // Computed in 64 bits: a count read from a file may lie anywhere in the 32-bit range.
    const int64_t missing = 100 - int64_t(count);
    if (missing > 0) return int32_t(std::min<int64_t>(missing, INT32_MAX));
    lives.set(wrappingAdd(lives.rekey(), 1));
    stars.set(0);
    return int32_t(missing);
}

void ProfileData::advanceLevel() {
    int32_t next = wrappingAdd(level.rekey(), 1);
    int32_t highest = highestLevel.rekey();
    level.set(next);
    highestLevel.set(next > highest ? next : highest);
}

std::vector<std::u16string> ProfileData::clampToRanges() {
    std::vector<std::u16string> changes;
    if (name.bytes[sizeof name.bytes - 1] != 0) {
        name.bytes[sizeof name.bytes - 1] = 0;
        changes.push_back(u"name without terminator, cut");
    }
    for (const CounterRange& range : kCounterRanges) {
        MaskedInt& cell = this->*range.counter;
        const int32_t value = peek(cell);
        const int32_t clamped = std::clamp(value, range.low, range.high);
        if (clamped == value) continue;
        cell.set(clamped);
        changes.push_back(format(u"%s %d out of range, set to %d", std::u16string(range.name), value, clamped));
    }
    if (bHasSavedGame != 0 && peek(level) == kLevelCount) {
        bHasSavedGame = 0;
        changes.push_back(u"saved game after the last level dropped");
    }
    return changes;
}

std::u16string ProfileData::getSavedGamePath() const {
    return format(u"%s.%08x", ProfileManager::getFilePath(), profileId);
}
