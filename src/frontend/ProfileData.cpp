#include "frontend/ProfileData.h"

#include <algorithm>

#include "engine/foundation/Random.h"
#include "engine/foundation/TextUtils.h"
#include "frontend/ProfileManager.h"

namespace {

// Counters read from a file may hold any value; the sum wraps as 32-bit arithmetic does instead of
// overflowing a signed int.
int32_t wrappingAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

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

std::u16string ProfileData::getSavedGamePath() const {
    return format(u"%s.%08x", ProfileManager::getFilePath(), profileId);
}
