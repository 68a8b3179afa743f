/*
 * Keeps open contacts in one map from system finger id to small id: begin adds an entry, find
 * reads it, and end erases it, which frees the id for a later begin.
 */
#include "platform/FingerIds.h"

#include <set>

namespace platform {

int32_t FingerIds::begin(int64_t fingerId) {
    auto found = open.find(fingerId);
    if (found != open.end()) return found->second;
    std::set<int32_t> used;
    for (const auto& entry : open) used.insert(entry.second);
    // With ids 1 and 3 held, the search stops at 2.
    int32_t id = 1;
    while (used.count(id)) ++id;
    open[fingerId] = id;
    return id;
}

int32_t FingerIds::find(int64_t fingerId) const {
    auto found = open.find(fingerId);
    return found == open.end() ? 0 : found->second;
}

int32_t FingerIds::end(int64_t fingerId) {
    auto found = open.find(fingerId);
    if (found == open.end()) return 0;
    int32_t id = found->second;
    open.erase(found);
    return id;
}

}  // namespace platform
