/*
 * Keeps one token bucket per client and allowance. spend() finds or creates the client's entry,
 * refills it for the time passed, then checks every limited allowance before taking from any. The
 * map and the recency list hold the same keys and change together, under the mutex that spend()
 * holds for its helpers.
 */
#include "BudgetTable.h"

#include <algorithm>

#include "ClientAddress.h"

// At least 1, because entryOf evicts from the back of the list, which must not be empty then.
BudgetTable::BudgetTable(std::vector<Allowance> allowances, size_t maxClients)
    : allowances(std::move(allowances)), maxClients(std::max<size_t>(maxClients, 1)) {}

size_t BudgetTable::clients() const {
    std::lock_guard lock(mutex);
    return entries.size();
}

void BudgetTable::refill(Entry& entry, Clock::time_point now) const {
    // A now older than the entry would give negative periods and lower what is left.
    if (now <= entry.at) return;
    for (size_t i = 0; i < allowances.size(); ++i) {
        const Allowance& allowance = allowances[i];
        const double periods = std::chrono::duration<double>(now - entry.at) / allowance.period;
        // With 60 per minute and 10 left, 15 seconds are 0.25 periods: 10 + 15 = 25, never above
        // 60.
        entry.left[i] = std::min(double(allowance.amount), entry.left[i] + periods * double(allowance.amount));
    }
    entry.at = now;
}

BudgetTable::Entry& BudgetTable::entryOf(const std::string& client, Clock::time_point now) {
    auto found = entries.find(client);
    if (found != entries.end()) {
        byRecency.splice(byRecency.begin(), byRecency, found->second.recent);
        return found->second;
    }
    if (entries.size() >= maxClients) {
        // The client seen least recently has had the longest to refill: forgetting it loses the least.
        entries.erase(byRecency.back());
        byRecency.pop_back();
    }
    byRecency.push_front(client);
    Entry fresh;
    for (const Allowance& allowance : allowances) fresh.left.push_back(double(allowance.amount));
    fresh.at = now;
    fresh.recent = byRecency.begin();
    return entries.emplace(client, std::move(fresh)).first->second;
}

size_t BudgetTable::spend(const std::string& address, const std::vector<uint64_t>& amounts, Clock::time_point now) {
    const auto amountOf = [&](size_t i) { return i < amounts.size() ? amounts[i] : 0; };
    bool limited = false;
    for (size_t i = 0; i < allowances.size(); ++i) limited = limited || (allowances[i].amount > 0 && amountOf(i) > 0);
    // Leaves before the lock, so a call that asks nothing limited neither adds a client nor
    // refreshes its recency.
    if (!limited) return kSpent;
    std::lock_guard lock(mutex);
    Entry& entry = entryOf(ClientAddress::clientKey(address), now);
    refill(entry, now);
    for (size_t i = 0; i < allowances.size(); ++i)
        if (allowances[i].amount > 0 && double(amountOf(i)) > entry.left[i]) return i;
    for (size_t i = 0; i < allowances.size(); ++i)
        if (allowances[i].amount > 0) entry.left[i] -= double(amountOf(i));
    return kSpent;
}
