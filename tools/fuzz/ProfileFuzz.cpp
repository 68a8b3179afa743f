// The profile file's record as the profile manager loads it: the stored bytes over a zeroed record, the
// range checks, then what the game reads of every slot. A value outside the ranges after the checks is a
// finding.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "frontend/players/ProfileManager.h"

namespace {

void expectWithin(int32_t value, int32_t low, int32_t high) {
    if (value < low || value > high) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProfileManagerRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    std::memcpy(static_cast<void*>(&record), data, std::min(size, sizeof record));
    record.clampLoaded();
    expectWithin(int32_t(record.currentProfile), 0, ProfileManagerRecord::kSlotCount - 1);
    for (ProfileData& profile : record.profiles) {
        const std::u16string name = profile.name.getText();
        fuzz::touch(name.data(), name.size() * 2);
        expectWithin(profile.level.rekey(), 0, ProfileData::kLevelCount);
        expectWithin(profile.highestLevel.rekey(), 0, ProfileData::kLevelCount);
        expectWithin(profile.score.rekey(), 0, INT32_MAX);
        expectWithin(profile.lives.rekey(), 0, ProfileData::kMaxLives);
        expectWithin(profile.stars.rekey(), 0, ProfileData::kStarsPerLife - 1);
        if (profile.bHasSavedGame && profile.level.rekey() == ProfileData::kLevelCount) std::abort();
        // What play does next with the counters.
        profile.addScore(1000);
        profile.addStar();
        profile.advanceLevel();
    }
    return 0;
}
