#pragma once
// Gives each finger on the touch screen a small id for the life of its contact. The system's own finger
// ids can be any value, 0 included; the engine keeps 0 for the mouse and -1 for ended contacts, so each
// contact gets the smallest id from 1 up that no other contact holds.
#include <cstdint>
#include <map>

namespace platform {

class FingerIds {
public:
    // The id of a contact that begins; a finger whose contact is still open keeps its id.
    int32_t begin(int64_t fingerId);
    // The id of an open contact; 0 when the finger has none (its down event was missed).
    int32_t find(int64_t fingerId) const;
    // Ends the contact and frees its id; returns the id it had, 0 when none.
    int32_t end(int64_t fingerId);

private:
    std::map<int64_t, int32_t> open;
};

}  // namespace platform
