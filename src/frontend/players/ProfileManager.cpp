#include "frontend/players/ProfileManager.h"

#include <cstring>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/FileManager.h"

namespace {

constexpr std::u16string_view kVersionText = u"1.47";
constexpr size_t kNameCutUnits = 16;

bool isSlot(int64_t index) {
    return index >= 0 && index < ProfileManagerRecord::kSlotCount;
}

bool isNamed(const ProfileData& profile) {
    return profile.name.bytes[0] != 0;
}

}  // namespace

ProfileManager::ProfileManager() {
    currentProfile = 0;
    // The slots were built as fresh profiles; the table starts from all zeros instead, and only the
    // file's contents or later additions give slots their identities.
    std::memset(static_cast<void*>(&record()), 0, sizeof(ProfileManagerRecord));
    load();
    onCurrentProfileChanged();
}

ProfileManager::~ProfileManager() {
    save();
}

void ProfileManager::load() {
    if (!FileManager::loadUserFile(&record(), sizeof(ProfileManagerRecord), getUserDataDirectory(), getFileName(),
                                   std::u16string(kVersionText)))
        return;
    clampLoaded();
}

void ProfileManagerRecord::clampLoaded() {
    // Only a file written elsewhere can hold another index; no slot outside the ten is ever used.
    if (!isSlot(currentProfile)) currentProfile = 0;
    // A correctly signed file may still have been written elsewhere: a value play cannot produce would
    // end the game later (a level without a design), so it is brought into range here.
    for (int32_t i = 0; i < kSlotCount; ++i)
        for (const std::u16string& change : profiles[i].clampToRanges())
            logMethod("ProfileManager::load", format(u"Profile %d: %s.", i, change));
}

void ProfileManager::save() {
    FileManager::saveUserFile(&record(), sizeof(ProfileManagerRecord), getUserDataDirectory(), getFileName(),
                              std::u16string(kVersionText));
}

void ProfileManager::addProfile(const std::u16string& name) {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (isNamed(profiles[i])) continue;
        profiles[i] = ProfileData();
        profiles[i].name.assign(name);
        currentProfile = uint32_t(i);
        onCurrentProfileChanged();
        return;
    }
}

void ProfileManager::deleteProfile(int32_t index) {
    if (!isSlot(index)) return;
    for (int32_t i = index; i + 1 < kSlotCount; ++i) profiles[i] = profiles[i + 1];
    // The last slot is cleared, so no two slots keep one identity (and with it one saved game).
    std::memset(static_cast<void*>(&profiles[kSlotCount - 1]), 0, sizeof(ProfileData));
    // A current slot left free (the last named profile deleted, or the cleared last slot) falls back to 0.
    if (!isSlot(currentProfile) || !isNamed(profiles[currentProfile])) currentProfile = 0;
}

int32_t ProfileManager::getProfileCount() const {
    int32_t count = 0;
    for (const ProfileData& profile : profiles)
        if (isNamed(profile)) ++count;
    return count;
}

std::u16string ProfileManager::getProfileName(int32_t index) const {
    if (!isSlot(index)) return u"";
    return profiles[index].name.getText();
}

void ProfileManager::onCurrentProfileChanged() {
    if (!isSlot(currentProfile)) currentProfile = 0;
    ProfileData& profile = profiles[currentProfile];
    std::u16string name = profile.name.getText().substr(0, kNameCutUnits);
    profile.name.assign(name);
    logMethod("ProfileManager::onCurrentProfileChanged", format(u"Changing profile to '%s'...", name));
    if (pLastHighScoreRank) *pLastHighScoreRank = -1;
}

std::u16string ProfileManager::getFileName() {
    return std::u16string(kProductTag) + u".pro";
}

std::u16string ProfileManager::getFilePath() {
    return getUserDataDirectory() + getFileName();
}
