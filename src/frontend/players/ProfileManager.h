#pragma once
// The ten player-profile slots and the index of the current one, stored byte for byte in the profile file
// in the user-data folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "frontend/players/ProfileData.h"

// The profile file's record: the current index and the ten slots, without gaps.
struct ProfileManagerRecord {
    static constexpr int32_t kSlotCount = 10;

    uint32_t currentProfile;           // index 0 to 9 of the current profile's slot
    ProfileData profiles[kSlotCount];  // a slot is free while its name is empty

    // Brings a record read from the profile file into the ranges play produces: a current index outside
    // the slots becomes 0, and every slot is checked (ProfileData::clampToRanges), each change logged.
    void clampLoaded();
};

static_assert(sizeof(ProfileManagerRecord) == 18484);
static_assert(std::is_trivially_copyable_v<ProfileManagerRecord> && std::is_standard_layout_v<ProfileManagerRecord>);
static_assert(offsetof(ProfileManagerRecord, profiles) == 4);

class ProfileManager : public ProfileManagerRecord {
public:
    // Ten free, zeroed slots with slot 0 current, then the profile file over them, then the current
    // profile announced.
    ProfileManager();
    // Writes the profile file.
    ~ProfileManager();
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // Reads the profile file over the record when it is intact and of the record's size; else nothing
    // changes. A stored current index outside the ten slots becomes 0.
    void load();
    // Writes the record to the profile file; a failure is logged by the file layer and the old file stays.
    void save();
    // Puts a fresh profile with this name into the first free slot and makes it current; nothing when
    // every slot is named.
    void addProfile(const std::u16string& name);
    // Removes the profile of slot index, closing the gap; an index outside 0 to 9 is ignored.
    void deleteProfile(int32_t index);
    // The number of named slots among all ten.
    int32_t getProfileCount() const;
    // The name in slot index; empty for a free slot or an index outside 0 to 9.
    std::u16string getProfileName(int32_t index) const;
    // Cuts the current profile's name to 16 UTF-16 units, logs the change and clears the application's
    // marked high-score rank when it is known.
    void onCurrentProfileChanged();

    // "Vivadevi.pro".
    static std::u16string getFileName();
    // The user-data folder followed by getFileName.
    static std::u16string getFilePath();

    // The application object's marked high-score rank, set to -1 on every change of profile; null while
    // the application object is being built.
    int32_t* pLastHighScoreRank = nullptr;

private:
    ProfileManagerRecord& record() { return *this; }
};
