/*
 * Counts bytes per client and in total under one mutex; take() checks both limits before it
 * changes either count, and give() undoes it.
 */
#include "HeldBodies.h"

#include <algorithm>

HeldBodies::Charge HeldBodies::take(const std::string& client, size_t bytes) {
    std::lock_guard lock(mutex);
    const auto found = byClient.find(client);
    const size_t mine = found == byClient.end() ? 0 : found->second;
    // Written as a subtraction because mine + bytes could overflow; mine never passes share, so
    // the difference cannot wrap.
    if (bytes > share - mine) return Charge::OverShare;
    if (bytes > total - now) return Charge::OverTotal;
    now += bytes;
    byClient[client] = mine + bytes;
    return Charge::Taken;
}

void HeldBodies::give(const std::string& client, size_t bytes) {
    if (bytes == 0) return;
    std::lock_guard lock(mutex);
    const auto found = byClient.find(client);
    if (found == byClient.end()) return;
    const size_t back = std::min(bytes, found->second);
    now -= back;
    found->second -= back;
    if (found->second == 0) byClient.erase(found);
}

size_t HeldBodies::held() const {
    std::lock_guard lock(mutex);
    return now;
}
